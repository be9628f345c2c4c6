/*
 * Wraps Enchant for spell checking. Broker() creates one broker on first use and frees it at
 * program exit. Installed() lists the tags of that broker's dictionaries. Each TSpellDictionary
 * requests its dictionary from the broker when built and hands it back when destroyed. Check and
 * Suggest pass words to Enchant as UTF-8, and treat a missing dictionary or an empty word as
 * nothing to report.
 */
#include "SpellDictionary.h"

#include <enchant.h>

#include <memory>

namespace {

// One broker for the process: it loads Enchant's providers once. Dictionaries are handed out
// (and counted) by it; it goes when the program ends, after them.
EnchantBroker *Broker()
{
    // Deleter, so that the unique_ptr frees the broker with Enchant's own call during static
    // destruction.
    struct TFree
    {
        void operator()(EnchantBroker *b) const { enchant_broker_free(b); }
    };
    // A function-local static is built once, even with several threads. If enchant_broker_init
    // returns null, null is kept, and every caller tests it.
    static const std::unique_ptr<EnchantBroker, TFree> broker(enchant_broker_init());
    return broker.get();
}

// Only the tag is used. The same tag can come from more than one provider, so repeats are dropped.
void AddTag(const char *const Tag, const char *const, const char *const, const char *const,
            void *Data)
{
    auto *tags = static_cast<QStringList *>(Data);
    const QString tag = QString::fromUtf8(Tag);
    if (!tags->contains(tag))
        tags->append(tag);
}

} // namespace

QStringList TSpellDictionary::Installed()
{
    QStringList tags;
    if (EnchantBroker *broker = Broker())
        enchant_broker_list_dicts(broker, AddTag, &tags);
    // Sorted after collection, so the result does not depend on the order in which the providers
    // report.
    tags.sort();
    return tags;
}

TSpellDictionary::TSpellDictionary(const QString &Tag) : FTag(Tag)
{
    EnchantBroker *broker = Broker();
    // With no broker or an empty tag, FDict stays null, IsOpen() is false, Check accepts every
    // word and Suggest returns nothing.
    if (broker && !Tag.isEmpty())
        FDict = enchant_broker_request_dict(broker, Tag.toUtf8().constData());
}

TSpellDictionary::~TSpellDictionary()
{
    // The dictionary goes back to the same process-wide broker that handed it out.
    if (FDict)
        enchant_broker_free_dict(Broker(), FDict);
}

bool TSpellDictionary::Check(const QString &Word) const
{
    if (!FDict || Word.isEmpty())
        return true;
    const QByteArray utf8 = Word.toUtf8();
    // 0 known, 1 not, below 0 an error (taken as known: spelling is advice).
    return enchant_dict_check(FDict, utf8.constData(), utf8.size()) <= 0;
}

QStringList TSpellDictionary::Suggest(const QString &Word, int Max) const
{
    QStringList suggestions;
    if (!FDict || Word.isEmpty())
        return suggestions;
    const QByteArray utf8 = Word.toUtf8();
    size_t count = 0;
    char **list = enchant_dict_suggest(FDict, utf8.constData(), utf8.size(), &count);
    // A Max of zero or less yields no suggestions, but the list is still freed below.
    for (size_t i = 0; list && i < count && suggestions.size() < Max; ++i)
        suggestions.append(QString::fromUtf8(list[i]));
    if (list)
        enchant_dict_free_string_list(FDict, list);
    return suggestions;
}
