#pragma once

#include <QByteArray>

#include <algorithm>
#include <utility>
#include <vector>

// Two keys ("t<n>") whose hashes by HashOf are the same: the shape a look-up by hash must still
// tell apart by the keys themselves. Empty keys when none is found among the first 300,000.
template <typename THashOf>
std::pair<QByteArray, QByteArray> KeysOfOneHash(THashOf HashOf)
{
    std::vector<std::pair<quint32, int>> hashes;
    hashes.reserve(300000);
    for (int k = 0; k < 300000; ++k)
        hashes.emplace_back(HashOf("t" + QByteArray::number(k)), k);
    std::sort(hashes.begin(), hashes.end());
    for (size_t k = 1; k < hashes.size(); ++k) {
        if (hashes[k].first == hashes[k - 1].first)
            return {"t" + QByteArray::number(hashes[k - 1].second),
                    "t" + QByteArray::number(hashes[k].second)};
    }
    return {};
}
