#pragma once

#include <utility>

// A function that tests replace, such as the box that reports an error: the installed one, or
// its default when none is installed.
template <typename TFunction>
class TReplaceable
{
public:
    explicit TReplaceable(TFunction Default) : FDefault(Default), FCurrent(std::move(Default)) {}

    // Installs Function (none restores the default) and returns the one it replaces.
    TFunction Set(TFunction Function)
    {
        TFunction old = std::move(FCurrent);
        FCurrent = Function ? std::move(Function) : FDefault;
        return old;
    }

    const TFunction &operator*() const { return FCurrent; }

private:
    TFunction FDefault;
    TFunction FCurrent;
};
