/*
 * Writes generated language files whose bytes depend only on the arguments. A splitmix64 Rng,
 * seeded from those arguments, picks texts from one shared Vocabulary, built once, whose lists are
 * already Windows-1252 bytes. Writer collects each line in a buffer, ends it with CR LF, counts
 * lines and bytes into Stats, and writes to the file in blocks of about 1 MiB. Keys come from
 * AppendKey, which seeds a separate Rng from the seed and the entry's number; so a reference and a
 * translation written with the same seed share their keys while their values follow different
 * streams. WriteShape writes its unusual files straight through QFile, and SheetSizes draws sheet
 * sizes from a generator of its own.
 */
#include "LngGen.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <array>

namespace LngGen {
namespace {

// splitmix64: tiny, fast and the same on every platform (std distributions are not).
struct Rng
{
    // The state advances by a fixed step on every next(), so the same starting value always yields
    // the same sequence.
    std::uint64_t s;
    std::uint64_t next()
    {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The result lies in [0, n), and n must be greater than zero.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // Draws 0..99 and compares with percent, so chance(20) is true about one time in five.
    bool chance(int percent) { return below(100) < percent; }
};

std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    // Folds two numbers into one starting state and returns a single draw from it, so neighbouring
    // (seed, index) pairs give unrelated results.
    Rng r{a * 0x2545F4914F6CDD1Dull ^ b};
    return r.next();
}

// The few characters of the texts below that Windows-1252 puts in 80-9F; the rest of
// Latin-1 maps to itself.
QByteArray ToAnsi(const char *utf8)
{
    // Each QChar becomes exactly one output byte, so the output is text.size() bytes long and the
    // reserve below is exact.
    const QString text = QString::fromUtf8(utf8);
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        char b;
        switch (u) {
        case u'€': b = char(0x80); break;
        case u'…': b = char(0x85); break;
        case u'’': b = char(0x92); break;
        case u'“': b = char(0x93); break;
        case u'”': b = char(0x94); break;
        case u'–': b = char(0x96); break;
        case u'œ': b = char(0x9C); break;
        case u'Œ': b = char(0x8C); break;
        default:
            // Any other character must be Latin-1 outside 80-9F, which the assertion checks only
            // in debug builds. The code point is then kept as the byte, e.g. 'é' U+00E9 becomes
            // 0xE9.
            Q_ASSERT(u < 0x100 && (u < 0x80 || u >= 0xA0));
            b = char(u);
        }
        out.append(b);
    }
    return out;
}

QList<QByteArray> ToAnsiList(std::initializer_list<const char *> items)
{
    QList<QByteArray> out;
    for (const char *s : items)
        out.append(ToAnsi(s));
    return out;
}

// Every list holds bytes already converted by ToAnsi, so the generators append them without any
// further encoding.
struct Vocabulary
{
    // Whole captions, as most entries are.
    QList<QByteArray> captions = ToAnsiList({
        "&Fichier", "&Édition", "&Affichage", "Fenêtre", "Fenêtre principale", "&Aide",
        "À propos…", "Données à traduire", "Paramètres avancés…", "Prévisualisation",
        "Créer une nouvelle traduction", "Ouvrir un fichier existant", "Enregistrer sous…",
        "Fermer la fenêtre", "Quitter", "Sélectionner tout", "Désélectionner", "Copier",
        "Coller", "Couper", "Supprimer l’élément", "Rechercher…", "Remplacer…",
        "Suivant", "Précédent", "Première page", "Dernière page", "Imprimer…",
        "Mise en page", "Propriétés", "Préférences", "Général", "Avancé", "Sécurité",
        "Réseau", "Téléchargement en cours…", "Opération terminée", "Annuler", "OK",
        "Valider", "Réessayer", "Ignorer", "Détails", "Masquer les détails",
        "Police de caractères", "Couleur d’arrière-plan", "Taille du texte", "Encodage",
        "Langue de l’interface", "Auteur", "Dernière modification", "Version", "Licence",
        "Vérifier les mises à jour", "Exporter vers…", "Importer depuis…", "Récemment ouverts",
        "Zoom avant", "Zoom arrière", "Plein écran", "Barre d’outils", "Barre d’état",
        "Colonne", "Ligne", "Cellule", "Trier par ordre croissant", "Trier par ordre décroissant",
        "Filtrer", "Effacer le filtre", "Grille", "Fiche", "Traduction", "Original",
        "Sauvegarder", "Nouveau", "Ouvrir", "Coût total : %s €", "Œuvre", "Cœur du système",
        "Aperçu avant impression", "Répertoire de travail", "Chemin d’accès", "Français",
    });
    // Longer sentences: messages, hints, confirmations.
    QList<QByteArray> sentences = ToAnsiList({
        "Impossible d’ouvrir le fichier « %s ».",
        "%d fichiers sélectionnés",
        "Le fichier %s a été modifié. Voulez-vous enregistrer les modifications ?",
        "Êtes-vous sûr de vouloir supprimer %d éléments ?",
        "La traduction est terminée à %d %%.",
        "Élément %d sur %d",
        "Aucune donnée à afficher.",
        "Cette opération peut prendre plusieurs minutes.",
        "Le répertoire « %s » n’existe pas. Faut-il le créer ?",
        "Veuillez saisir un nom d’auteur.",
        "Vous n’avez pas les droits nécessaires pour écrire dans ce dossier.",
        "Copie de %s vers %s…",
        "Mémoire insuffisante pour terminer l’opération.",
        "Le délai d’attente est dépassé ; réessayez plus tard.",
        "Connexion à %s établie.",
        "Ouvre un fichier de langue existant",
        "Enregistre la fiche courante",
        "Crée une traduction à partir d’un fichier de référence",
        "Affiche ou masque la barre d’outils",
        "Déplace l’élément sélectionné vers le haut",
        "Les caractères spéciaux « é, è, ê, à, ç, ù » sont conservés.",
        "Dernière sauvegarde : %s à %s",
        "%d erreurs, %d avertissements",
        "Taille : %d octets",
        "Appuyez sur F1 pour obtenir de l’aide.",
        "“Texte entre guillemets” – suite du message",
    });
    // Four of the eight suffixes are empty, so about half of the plain captions get none.
    QList<QByteArray> suffixes = ToAnsiList({" :", "…", " (%d)", " *", "", "", "", ""});
    // Key parts: component prefixes and names, as a form designer names them.
    QList<QByteArray> prefixes = ToAnsiList({
        "btn", "lbl", "mnu", "chk", "edt", "cmb", "grp", "tab", "act", "msg", "rad", "pnl",
        "col", "tbr", "sbr", "dlg",
    });
    QList<QByteArray> names = ToAnsiList({
        "Open", "Save", "Close", "Options", "Author", "Language", "Sheet", "Grid", "Search",
        "Replace", "Next", "Previous", "Export", "Import", "Print", "Help", "About", "Settings",
        "Filter", "Column", "Row", "Preview", "Encoding", "Font", "Color", "Undo", "Redo", "Cut",
        "Copy", "Paste", "Delete", "Select", "Find", "Network", "Update", "Folder", "Path",
    });
    // Three of the six properties are empty, so about half of the keys end without one.
    QList<QByteArray> properties = ToAnsiList({".Caption", ".Hint", ".Text", "", "", ""});
    QList<QByteArray> forms = ToAnsiList({
        "TFormMain", "TDlgOptions", "TDlgExport", "TDlgImport", "TFormEditor", "TDlgAbout",
        "TDlgSearch", "TFormPreview", "Messages", "Hints", "TDlgPrint", "TFormTools",
    });
    // "Translated" texts for the translation files (English, sometimes with an accent left).
    QList<QByteArray> translated = ToAnsiList({
        "&File", "&Edit", "&View", "Window", "Main window", "&Help", "About…", "Data to translate",
        "Advanced settings…", "Preview", "Create a new translation", "Open an existing file",
        "Save as…", "Close the window", "Quit", "Select all", "Cannot open file “%s”.",
        "%d files selected", "Item %d of %d", "Total cost: %s €", "Café menu", "Résumé",
        "Save|Saves the current sheet", "Open|Opens an existing language file",
    });
};

const Vocabulary &Vocab()
{
    // A function-local static is built on the first call only, and C++ makes that initialisation
    // thread-safe.
    static const Vocabulary v;
    return v;
}

const QByteArray &Pick(const QList<QByteArray> &list, Rng &rng)
{
    // The list must not be empty, since below(0) would divide by zero.
    return list[rng.below(int(list.size()))];
}

// A typical reference text: a caption, a caption with a hint ("Caption|Hint"), or a sentence.
void AppendValue(QByteArray &out, Rng &rng)
{
    const Vocabulary &v = Vocab();
    // kind runs 0..99. Values 0-54 give a caption with a suffix (55%), 55-74 "caption|sentence"
    // (20%), 75-96 one sentence (22%) and 97-99 two sentences (3%).
    const int kind = rng.below(100);
    if (kind < 55) {
        out += Pick(v.captions, rng);
        out += Pick(v.suffixes, rng);
    } else if (kind < 75) {
        out += Pick(v.captions, rng);
        out += '|';
        out += Pick(v.sentences, rng);
    } else if (kind < 97) {
        out += Pick(v.sentences, rng);
    } else {
        out += Pick(v.sentences, rng);   // a long hint of two sentences
        out += ' ';
        out += Pick(v.sentences, rng);
    }
}

// The key of entry `index`; the same for a reference file and its translation.
void AppendKey(QByteArray &out, std::uint64_t seed, qint64 index)
{
    const Vocabulary &v = Vocab();
    // This Rng is private to the key, so the key does not depend on how many draws earlier values
    // used. That independence is what keeps keys equal between a reference and its translation.
    Rng rng{mix(seed, std::uint64_t(index))};
    out += Pick(v.prefixes, rng);
    out += Pick(v.names, rng);
    // The entry number keeps every key in a file distinct, even when prefix, name and property all
    // repeat.
    out += QByteArray::number(index);
    out += Pick(v.properties, rng);
}

static const char kCrLf[] = "\r\n";

class Writer
{
public:
    // Resets *stats, so the counts describe this file alone; stats must not be null. A failed open
    // is remembered in FOk and reported by finish.
    Writer(const QString &path, Stats *stats) : FFile(path), FStats(stats)
    {
        *FStats = {};
        FOk = FFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The extra 4096 bytes leave room for the line that crosses the flush threshold.
        FBuffer.reserve(kFlush + 4096);
    }
    // Callers append one line's text to this buffer, then call endLine to terminate and count it.
    QByteArray &line() { return FBuffer; }
    void endLine()
    {
        FBuffer += kCrLf;
        ++FStats->lines;
        if (FBuffer.size() >= kFlush)
            flush();
    }
    // What the file will hold once flushed: the bytes already written plus the bytes still
    // pending, which the size loops compare with their target.
    qint64 written() const { return FStats->bytes + FBuffer.size(); }
    bool finish(QString *error)
    {
        // The last partial block is written here, so finish must run once at the end, or that text
        // is lost.
        flush();
        FFile.close();
        if (!FOk && error)
            *error = QStringLiteral("cannot write %1: %2").arg(FFile.fileName(), FFile.errorString());
        return FOk;
    }

private:
    void flush()
    {
        // After a failed or short write, later flushes stop writing but still count and clear the
        // buffer. Stats.bytes is therefore the intended size.
        if (FOk && FFile.write(FBuffer) != FBuffer.size())
            FOk = false;
        FStats->bytes += FBuffer.size();
        FBuffer.clear();
    }
    static constexpr qsizetype kFlush = 1 << 20;
    QFile FFile;
    Stats *FStats;
    QByteArray FBuffer;
    bool FOk = false;
};

void WriteInfo(Writer &w, const char *author, const char *language)
{
    w.line() += ToAnsi("; Fichier de langue – généré pour les mesures");
    w.endLine();
    w.line() += "[::Projet Info::]";
    w.endLine();
    w.line() += "Author=";
    w.line() += ToAnsi(author);
    w.endLine();
    w.line() += "Language=";
    w.line() += ToAnsi(language);
    w.endLine();
    // With an empty buffer this writes a bare CR LF, the blank line after the info section.
    w.endLine();
}

} // namespace

bool WriteProjectFile(const QString &path, qint64 targetBytes, std::uint64_t seed, Stats *stats,
                      QString *error)
{
    const Vocabulary &v = Vocab();
    Stats local;
    // The local Stats lets Writer always count, even when the caller wants no figures.
    if (!stats)
        stats = &local;
    Writer w(path, stats);
    Rng rng{seed};
    WriteInfo(w, "Équipe de traduction", "Français");
    qint64 key = 0;
    // The size is checked only before each sheet, so the file can pass targetBytes by up to one
    // sheet of 150 entries. A target no larger than the info section yields no sheets at all.
    while (w.written() < targetBytes) {
        ++stats->sheets;
        w.line() += '[';
        w.line() += Pick(v.forms, rng);
        // The header number comes from the sheet count, so headers read 1, 2, 3, ... and stay
        // unique when a form name repeats.
        w.line() += QByteArray::number(stats->sheets);
        w.line() += ']';
        w.endLine();
        if (rng.chance(20)) {
            w.line() += ToAnsi("; Boîte de dialogue n° ") + QByteArray::number(stats->sheets);
            w.endLine();
        }
        // 5 + below(146) gives 5..150 entries.
        const int count = 5 + rng.below(146);
        for (int i = 0; i < count; ++i, ++key) {
            QByteArray &line = w.line();
            // A few hand-edited lines with blanks around "=" or a tab in front.
            const int odd = rng.below(200);
            if (odd == 0)
                line += '\t';
            AppendKey(line, seed, key);
            line += odd == 1 ? " = " : "=";
            AppendValue(line, rng);
            w.endLine();
            ++stats->entries;
        }
        // This writes a blank line after every sheet, including the last.
        w.endLine();
    }
    return w.finish(error);
}

bool WriteSingleSheet(const QString &path, const QString &sheetName, int entries,
                      std::uint64_t seed, bool translationOf, Stats *stats, QString *error)
{
    return WriteSheets(path, {{sheetName, entries}}, seed, translationOf, stats, error);
}

bool WriteSheets(const QString &path, const QList<QPair<QString, int>> &sheets,
                 std::uint64_t seed, bool translationOf, Stats *stats, QString *error)
{
    const Vocabulary &v = Vocab();
    Stats local;
    if (!stats)
        stats = &local;
    Writer w(path, stats);
    // The value stream differs between reference and translation, while AppendKey still receives
    // the plain seed. Keys therefore match and values differ.
    Rng rng{seed ^ (translationOf ? 0x5EEDull : 0)};
    if (translationOf)
        WriteInfo(w, "Translator", "English");
    else
        WriteInfo(w, "Équipe de traduction", "Français");
    // Entries are numbered across the file, so every key is unique in it.
    qint64 key = 0;
    for (const auto &[name, entries] : sheets) {
        // A blank line goes before every sheet but the first; WriteInfo already ends the info
        // section with one, and none trails the last sheet.
        if (stats->sheets > 0)
            w.endLine();
        ++stats->sheets;
        w.line() += '[';
        w.line() += name.toLatin1();
        w.line() += ']';
        w.endLine();
        for (int i = 0; i < entries; ++i, ++key) {
            // The number still advances for a skipped entry. With 6 entries a translation writes
            // keys 0, 1, 3 and 4, and stats->entries counts only those four.
            if (translationOf && key % 3 == 2)
                continue;
            QByteArray &line = w.line();
            AppendKey(line, seed, key);
            line += '=';
            if (translationOf)
                line += Pick(v.translated, rng);
            else
                AppendValue(line, rng);
            w.endLine();
            ++stats->entries;
        }
    }
    return w.finish(error);
}

const QList<ShapeInfo> &Shapes()
{
    // Built once. The lowercase key of CaseKeys is the one written for i = 0, and TinyEntries'
    // "k1" the one for i = 1.
    static const QList<ShapeInfo> shapes{
        {TShape::TinySections, "sections", "S0000001", "k"},
        {TShape::SameSection, "same", "Same", "k"},
        {TShape::CaseNames, "casenames", "ABCDEFGHIJKLMNOPQRST", "k"},
        {TShape::CaseKeys, "casekeys", "Main", "abcdefghijklmnopqrst"},
        {TShape::TinyEntries, "tinyentries", "Main", "k1"},
        {TShape::HugeValue, "hugevalue", "Main", "k"},
        {TShape::BareLines, "barelines", "Main", "k"},
        {TShape::EmptyHeaders, "emptyheaders", "", "k"},
        {TShape::EmptyValues, "emptyvalues", "Main", "k"},
        {TShape::DuplicateKeys, "dupkeys", "Main", "k"},
    };
    return shapes;
}

bool WriteShape(const QString &path, TShape shape, qint64 targetBytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // "abcdefghijklmnopqrst" with the letters of the set bits of i in capitals.
    const auto caseVariant = [](qint64 i) {
        QByteArray name("abcdefghijklmnopqrst");
        for (int k = 0; k < name.size(); ++k)
            if ((i >> k) & 1)
                name[k] = char(name[k] - 'a' + 'A');
        return name;
    };
    QByteArray chunk;
    qint64 written = 0;
    // written counts only the bytes already handed to the file, so the loops below test written +
    // chunk.size().
    const auto put = [&](const QByteArray &bytes) {
        chunk += bytes;
        if (chunk.size() >= (1 << 20)) {
            written += file.write(chunk);
            chunk.clear();
        }
    };
    // The shapes built on one section get a single "[Main]" header; the header-only shapes get
    // none.
    if (shape == TShape::CaseKeys || shape == TShape::TinyEntries || shape == TShape::HugeValue
        || shape == TShape::BareLines || shape == TShape::EmptyValues || shape == TShape::DuplicateKeys)
        put("[Main]\r\n");
    if (shape == TShape::HugeValue) {
        put("k=");
        const QByteArray block(1 << 20, 'x');
        // Whole 1 MiB blocks of 'x' are added until the target is reached. The loop below then
        // finds the size already reached and adds nothing.
        while (written + chunk.size() < targetBytes)
            put(block);
        put("\r\n");
    }
    // Each pass writes one line and the loop stops as soon as the target is met, so a file passes
    // it by at most one line.
    for (qint64 i = 0; written + chunk.size() < targetBytes; ++i) {
        switch (shape) {
        // For example, i = 42 gives "[S0000042]".
        case TShape::TinySections: put("[S" + QByteArray::number(i).rightJustified(7, '0') + "]\r\n"); break;
        case TShape::SameSection: put("[Same]\r\n"); break;
        case TShape::CaseNames: put("[" + caseVariant(i) + "]\r\n"); break;
        case TShape::CaseKeys: put(caseVariant(i) + "=v\r\n"); break;
        case TShape::TinyEntries: put("k" + QByteArray::number(i) + "=v\r\n"); break;
        case TShape::HugeValue: break;
        // The shortest lines end with a lone LF.
        case TShape::BareLines: put("k\n"); break;
        case TShape::EmptyHeaders: put("[]\n"); break;
        case TShape::EmptyValues: put("k=\n"); break;
        case TShape::DuplicateKeys: put("k=v\r\n"); break;
        }
    }
    written += file.write(chunk);
    // A failed flush, or fewer bytes reported than targetBytes, returns false with the file's
    // error text.
    if (!file.flush() || written < targetBytes) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QList<QPair<QString, int>> SheetSizes(int sheets, std::uint64_t seed)
{
    QList<QPair<QString, int>> list;
    list.reserve(sheets);
    std::uint64_t x = seed;
    for (int i = 0; i < sheets; ++i) {
        // A 64-bit linear congruential step, separate from Rng. 5 + (x >> 33) % 146 then keeps
        // each sheet within 5..150 entries, the range WriteProjectFile draws from.
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        list.append({QStringLiteral("TForm%1").arg(i + 1), 5 + int((x >> 33) % 146)});
    }
    return list;
}

} // namespace LngGen
