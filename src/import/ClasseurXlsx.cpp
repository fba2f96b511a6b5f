// .xlsx workbooks: the package through libzip, the workbook's parts that name the first sheet
// through pugixml, the shared strings and the sheet itself streamed through QXmlStreamReader,
// so a large sheet is never held whole. The shared strings of a long sheet go to private
// temporary files, so a workbook of any length is read in the same memory.
#include "import/ClasseurLecteurs.h"
#include "import/lecteurxls/ValeursBiff.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <memory>

#include <pugixml.hpp>
#include <zip.h>

namespace orv::import {

namespace {

// Limits against damaged or hostile packages: a part larger than this is refused.
constexpr zip_uint64_t kXlsxPartieMax = 64u * 1024 * 1024;
constexpr qint64 kXlsxTexteCommunMax = 64ll * 1024 * 1024;
constexpr int kXlsxColonneMax = 16384;
constexpr int kXlsxRangMax = 1048576;
// The sheet is read within the readers' ten seconds (about 80 MB of its XML a second here,
// less on a busy machine): a sheet whose package declares more is refused from that
// declaration before a byte of it is read. The declaration binds: the package's reader gives no
// more bytes than it declares.
constexpr zip_uint64_t kXlsxFeuilleMax = 512u * 1024 * 1024;
// A cell holds at most 32767 characters in a workbook; far beyond is a damaged sheet.
constexpr qsizetype kXlsxCelluleMax = 1024 * 1024;

// QXmlStreamReader holds a text, a tag or a comment whole until it ends, so a size checked at
// its token comes after the memory is spent (one 1 GiB cell of a 1 MB package). The bytes are
// watched before they reach it: no stretch of text, tag (its attributes), comment or CDATA may
// run past kXlsxJetonMax bytes.
constexpr qint64 kXlsxJetonMax = 4 * kXlsxCelluleMax;

class GardeJetonsXml {
public:
    // False when these bytes make a token longer than the limit.
    bool accepter(QByteArrayView b)
    {
        for (const char c : b) {
            ++longueur_;
            switch (etat_) {
            case Etat::Texte:
                if (c == '<')
                    changer(Etat::Balise);
                break;
            case Etat::Balise:
                if (tete_.size() < 8 && !guillemet_) {
                    tete_ += c;
                    if (tete_ == "!--") {
                        changer(Etat::Commentaire);
                        break;
                    }
                    if (tete_ == "![CDATA[") {
                        changer(Etat::CData);
                        break;
                    }
                }
                if (guillemet_) {
                    if (c == guillemet_)
                        guillemet_ = 0;
                } else if (c == '"' || c == '\'') {
                    guillemet_ = c;
                } else if (c == '>') {
                    changer(Etat::Texte);
                }
                break;
            case Etat::Commentaire:
            case Etat::CData:
                derniers_[0] = derniers_[1];
                derniers_[1] = derniers_[2];
                derniers_[2] = c;
                if ((etat_ == Etat::Commentaire && derniers_[0] == '-' && derniers_[1] == '-' && c == '>')
                    || (etat_ == Etat::CData && derniers_[0] == ']' && derniers_[1] == ']' && c == '>'))
                    changer(Etat::Texte);
                break;
            }
            if (longueur_ > kXlsxJetonMax)
                return false;
        }
        return true;
    }

private:
    enum class Etat { Texte, Balise, Commentaire, CData };
    void changer(Etat e)
    {
        etat_ = e;
        longueur_ = 0;
        tete_.clear();
        guillemet_ = 0;
        derniers_[0] = derniers_[1] = derniers_[2] = 0;
    }
    Etat etat_ = Etat::Texte;
    qint64 longueur_ = 0;
    QByteArray tete_;
    char guillemet_ = 0;
    char derniers_[3] = {0, 0, 0};
};

const QString kXlsxCelluleTropLongue = QStringLiteral("une cellule du classeur dépasse la taille permise");

bool lirePartieXlsx(zip_t* z, const QString& nom, QByteArray& octets)
{
    zip_stat_t st;
    zip_stat_init(&st);
    const QByteArray n = nom.toUtf8();
    if (zip_stat(z, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kXlsxPartieMax)
        return false;
    zip_file_t* f = zip_fopen(z, n.constData(), 0);
    if (!f)
        return false;
    octets.resize(qsizetype(st.size));
    zip_int64_t lu = 0;
    while (zip_uint64_t(lu) < st.size) {
        const zip_int64_t k = zip_fread(f, octets.data() + lu, st.size - zip_uint64_t(lu));
        if (k <= 0)
            break;
        lu += k;
    }
    zip_fclose(f);
    return zip_uint64_t(lu) == st.size;
}

// The shared strings of a workbook, by number. Kept in memory while they are few; past a few
// megabytes they move to two private temporary files, the texts one after another and the
// position where each begins, and are read back from there.
class TextesCommunsXlsx {
public:
    bool ajouter(QStringView t)
    {
        if (!fichiers_) {
            memoire_ += t;
            debuts_ << memoire_.size();
            if (memoire_.size() * qsizetype(sizeof(QChar)) + debuts_.size() * qsizetype(sizeof(qint64)) <= kEnMemoireMax)
                return true;
            return deverser();
        }
        fin_ += t.size();
        ++nFichiers_;
        return ecrire(*donnees_, t.data(), t.size() * qsizetype(sizeof(QChar))) && ecrire(*index_, &fin_, sizeof fin_);
    }

    // Every text added: the files are ready to be read.
    bool terminer() { return !fichiers_ || (donnees_->flush() && index_->flush()); }

    qsizetype taille() const { return fichiers_ ? nFichiers_ : debuts_.size() - 1; }

    QString texte(qsizetype i)
    {
        if (i < 0 || i >= taille())
            return {};
        if (!fichiers_)
            return memoire_.mid(debuts_[i], debuts_[i + 1] - debuts_[i]);
        qint64 bornes[2] = {0, 0};
        if (!index_->seek(i * qint64(sizeof(qint64))) || index_->read(reinterpret_cast<char*>(bornes), sizeof bornes) != sizeof bornes
            || bornes[1] < bornes[0] || bornes[1] - bornes[0] > kTexteMax)
            return {};
        QString t(qsizetype(bornes[1] - bornes[0]), Qt::Uninitialized);
        const qint64 octets = (bornes[1] - bornes[0]) * qint64(sizeof(QChar));
        if (!donnees_->seek(bornes[0] * qint64(sizeof(QChar)))
            || donnees_->read(reinterpret_cast<char*>(t.data()), octets) != octets)
            return {};
        return t;
    }

    static constexpr qsizetype kTexteMax = 1024 * 1024;

private:
    static constexpr qsizetype kEnMemoireMax = 4 * 1024 * 1024;

    static bool ecrire(QTemporaryFile& f, const void* d, qint64 n)
    {
        return f.write(static_cast<const char*>(d), n) == n;
    }

    bool deverser()
    {
        const QString modele = QDir(platform::privateTempFolder()).filePath(QStringLiteral("classeur-XXXXXX.tmp"));
        donnees_ = std::make_unique<QTemporaryFile>(modele);
        index_ = std::make_unique<QTemporaryFile>(modele);
        if (!donnees_->open() || !index_->open())
            return false;
        fichiers_ = true;
        fin_ = memoire_.size();
        nFichiers_ = debuts_.size() - 1;
        const bool ok = ecrire(*donnees_, memoire_.constData(), memoire_.size() * qsizetype(sizeof(QChar)))
                        && ecrire(*index_, debuts_.constData(), debuts_.size() * qsizetype(sizeof(qint64)));
        memoire_ = QString();
        debuts_ = {0};
        return ok;
    }

    QString memoire_;
    QList<qint64> debuts_ {0};  // where each text begins, then where the last one ends
    bool fichiers_ = false;
    std::unique_ptr<QTemporaryFile> donnees_, index_;
    qint64 fin_ = 0;            // the files' texts: where the last one ends
    qsizetype nFichiers_ = 0;  // the texts in the files
};

// "worksheets/sheet1.xml" relative to "xl/", or an absolute "/xl/…".
QString cheminPartieXlsx(const QString& cible)
{
    if (cible.startsWith(u'/'))
        return cible.mid(1);
    QString c = QStringLiteral("xl/") + cible;
    // "xl/../x" forms are not used by workbook writers; keep them out.
    return c.contains(QStringLiteral("..")) ? QString() : c;
}

// Column number from 0 of a cell reference such as "AB12"; -1 when it has no letters.
int colonneReferenceXlsx(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t c = ref[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return -1;
        col = col * 26 + (c - u'A' + 1);
        if (col > kXlsxColonneMax)
            return -1;
        ++i;
    }
    return i == 0 ? -1 : col - 1;
}

class LecteurXlsx final : public LecteurFeuille {
public:
    ~LecteurXlsx() override
    {
        if (feuille_)
            zip_fclose(feuille_);
        if (zip_)
            zip_close(zip_);
    }

    bool ouvrir(const QString& chemin)
    {
        int code = 0;
        zip_ = zip_open(chemin.toLocal8Bit().constData(), ZIP_RDONLY, &code);
        if (!zip_)
            return false;
        QByteArray wb, rels;
        if (!lirePartieXlsx(zip_, QStringLiteral("xl/workbook.xml"), wb))
            return false;
        pugi::xml_document dwb;
        if (!dwb.load_buffer(wb.constData(), size_t(wb.size())))
            return false;
        QString rid;
        for (pugi::xml_node s : dwb.document_element().child("sheets").children("sheet")) {
            for (pugi::xml_attribute a : s.attributes()) {
                const QString nom = QString::fromUtf8(a.name());
                if (nom.endsWith(QStringLiteral(":id")))
                    rid = QString::fromUtf8(a.value());
            }
            break;
        }
        QString cheminFeuille;
        QString cheminTextes = QStringLiteral("xl/sharedStrings.xml");
        pugi::xml_document drels;
        if (lirePartieXlsx(zip_, QStringLiteral("xl/_rels/workbook.xml.rels"), rels)
            && drels.load_buffer(rels.constData(), size_t(rels.size()))) {
            for (pugi::xml_node r : drels.document_element().children("Relationship")) {
                const QString id = QString::fromUtf8(r.attribute("Id").value());
                const QString type = QString::fromUtf8(r.attribute("Type").value());
                const QString cible = QString::fromUtf8(r.attribute("Target").value());
                if (!rid.isEmpty() && id == rid)
                    cheminFeuille = cheminPartieXlsx(cible);
                if (type.endsWith(QStringLiteral("/sharedStrings")))
                    cheminTextes = cheminPartieXlsx(cible);
            }
        }
        if (cheminFeuille.isEmpty())
            cheminFeuille = QStringLiteral("xl/worksheets/sheet1.xml");
        // A workbook of the 1904 system counts its dates from 01/01/1904; the import counts
        // every date from 30/12/1899, so the cells that show a date move by 1462 days.
        const QString a1904 = QString::fromUtf8(dwb.document_element().child("workbookPr").attribute("date1904").value());
        date1904_ = a1904 == u"1" || a1904.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0;
        if (date1904_)
            lireFormatsDate(cheminStyles(drels));
        if (!lireTextesCommuns(cheminTextes))
            return false;
        const QByteArray n = cheminFeuille.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, n.constData(), 0, &st) != 0)
            return false;
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > kXlsxFeuilleMax) {
            raison_ = QStringLiteral("sa feuille déclare %1 Mo de lignes, plus qu'une importation ne lit (%2 Mo au plus)")
                          .arg((st.valid & ZIP_STAT_SIZE) ? qulonglong(st.size >> 20) : 0)
                          .arg(kXlsxFeuilleMax >> 20);
            return false;
        }
        feuille_ = zip_fopen(zip_, n.constData(), 0);
        return feuille_ != nullptr;
    }

    bool rangSuivant(int& numero, QStringList& cellules) override
    {
        cellules.clear();
        if (fini_)
            return false;
        int colSuivante = 0;
        bool dansRang = false;
        QString type;
        int style = 0;
        int col = -1;
        QString valeur;
        bool dansValeur = false;
        for (;;) {
            const QXmlStreamReader::TokenType t = xml_.readNext();
            if (t == QXmlStreamReader::Invalid) {
                if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && alimenter())
                    continue;
                fini_ = true;
                erreur_ = tropLong_ ? kXlsxCelluleTropLongue
                          : xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError
                              ? QStringLiteral("feuille incomplète")
                              : QStringLiteral("feuille illisible (XML mal formé)");
                return false;
            }
            if (t == QXmlStreamReader::EndDocument) {
                fini_ = true;
                return false;
            }
            if (t == QXmlStreamReader::StartElement) {
                const QStringView nom = xml_.name();
                if (nom == QLatin1StringView("row")) {
                    dansRang = true;
                    bool ok = false;
                    const int r = xml_.attributes().value(QLatin1StringView("r")).toInt(&ok);
                    rang_ = ok ? r : rang_ + 1;
                    if (rang_ < 1 || rang_ > kXlsxRangMax) {
                        fini_ = true;
                        erreur_ = QStringLiteral("numéro de ligne hors limites");
                        return false;
                    }
                    colSuivante = 0;
                } else if (nom == QLatin1StringView("c") && dansRang) {
                    const QStringView ref = xml_.attributes().value(QLatin1StringView("r"));
                    col = ref.isEmpty() ? colSuivante : colonneReferenceXlsx(ref);
                    if (col < 0) {
                        fini_ = true;
                        erreur_ = QStringLiteral("référence de cellule illisible");
                        return false;
                    }
                    type = xml_.attributes().value(QLatin1StringView("t")).toString();
                    style = xml_.attributes().value(QLatin1StringView("s")).toInt();
                    valeur.clear();
                } else if ((nom == QLatin1StringView("v") || nom == QLatin1StringView("t")) && col >= 0) {
                    dansValeur = true;
                } else if (nom == QLatin1StringView("rPh")) {
                    // Phonetic guides are not part of the value.
                    xml_.skipCurrentElement();
                }
            } else if (t == QXmlStreamReader::Characters && dansValeur) {
                valeur += xml_.text();
                if (valeur.size() > kXlsxCelluleMax) {
                    fini_ = true;
                    erreur_ = kXlsxCelluleTropLongue;
                    return false;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                const QStringView nom = xml_.name();
                if (nom == QLatin1StringView("v") || nom == QLatin1StringView("t")) {
                    dansValeur = false;
                } else if (nom == QLatin1StringView("c") && col >= 0) {
                    while (cellules.size() <= col)
                        cellules << QString();
                    cellules[col] = valeurCellule(type, valeur, style);
                    colSuivante = col + 1;
                    col = -1;
                } else if (nom == QLatin1StringView("row")) {
                    numero = rang_;
                    return true;
                }
            }
        }
    }

private:
    // The styles part the relations name, else the usual one.
    QString cheminStyles(const pugi::xml_document& rels) const
    {
        for (pugi::xml_node r : rels.document_element().children("Relationship"))
            if (QString::fromUtf8(r.attribute("Type").value()).endsWith(QStringLiteral("/styles")))
                return cheminPartieXlsx(QString::fromUtf8(r.attribute("Target").value()));
        return QStringLiteral("xl/styles.xml");
    }

    // Which cell styles show a date or a time: each of cellXfs by its number format.
    void lireFormatsDate(const QString& chemin)
    {
        QByteArray octets;
        pugi::xml_document d;
        if (chemin.isEmpty() || !lirePartieXlsx(zip_, chemin, octets) || !d.load_buffer(octets.constData(), size_t(octets.size())))
            return;
        const pugi::xml_node racine = d.document_element();
        QHash<int, bool> formats;
        for (pugi::xml_node f : racine.child("numFmts").children("numFmt")) {
            const int id = f.attribute("numFmtId").as_int(-1);
            formats.insert(id, xls::estFormatDate(id, f.attribute("formatCode").value()));
        }
        for (pugi::xml_node xf : racine.child("cellXfs").children("xf")) {
            const int id = xf.attribute("numFmtId").as_int(0);
            stylesDate_.append(formats.contains(id) ? formats.value(id) : xls::estFormatDate(id, {}));
        }
    }

    // An ISO 8601 date or date and time (cells of type "d") as a day number.
    static QString texteDateIso(const QString& brut)
    {
        const QString t = brut.trimmed();
        QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid()) {
            const QDate jour = QDate::fromString(t.left(10), Qt::ISODate);
            if (!jour.isValid()) {
                const QTime h = QTime::fromString(t, Qt::ISODateWithMs);
                return h.isValid() ? texteValeurNombre(h.msecsSinceStartOfDay() / 86400000.0) : QString();
            }
            dt = QDateTime(jour, QTime(0, 0));
        }
        const QTime h = dt.time();
        return texteValeurNombre(numeroJourClasseur(dt.date().year(), dt.date().month(), dt.date().day(), h.hour(),
                                                    h.minute(), h.second() + h.msec() / 1000.0));
    }

    QString valeurCellule(const QString& type, const QString& brut, int style)
    {
        if (type == QLatin1StringView("s")) {
            bool ok = false;
            const int i = brut.trimmed().toInt(&ok);
            return ok ? textes_.texte(i) : QString();
        }
        if (type == QLatin1StringView("inlineStr") || type == QLatin1StringView("str"))
            return brut;
        if (type == QLatin1StringView("e"))
            return {};
        if (type == QLatin1StringView("b"))
            return texteBooleen(brut.trimmed() == QLatin1StringView("1"));
        if (type == QLatin1StringView("d"))
            return texteDateIso(brut);
        bool ok = false;
        double d = brut.trimmed().toDouble(&ok);
        if (!ok)
            return brut;
        // A time alone (below one day) is the same fraction in both systems.
        if (date1904_ && d >= 1 && style >= 0 && style < stylesDate_.size() && stylesDate_[style])
            d += 1462;
        return texteValeurNombre(d);
    }

    bool alimenter()
    {
        if (!feuille_)
            return false;
        QByteArray bloc(64 * 1024, Qt::Uninitialized);
        const zip_int64_t k = zip_fread(feuille_, bloc.data(), zip_uint64_t(bloc.size()));
        if (k <= 0)
            return false;
        bloc.truncate(qsizetype(k));
        if (!gardeFeuille_.accepter(bloc)) {
            tropLong_ = true;
            return false;
        }
        xml_.addData(bloc);
        return true;
    }

    // The shared strings, streamed from the package into their store.
    bool lireTextesCommuns(const QString& chemin)
    {
        const QByteArray n = chemin.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, n.constData(), 0, &st) != 0)
            return true;  // a workbook without texts
        zip_file_t* f = zip_fopen(zip_, n.constData(), 0);
        if (!f)
            return false;
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> garde(f, zip_fclose);
        QXmlStreamReader x;
        GardeJetonsXml gardeTextes;
        QByteArray bloc(64 * 1024, Qt::Uninitialized);
        QString courant;
        bool dansSi = false;
        bool dansT = false;
        bool dansRPh = false;  // the phonetic reading of a text is not part of it
        qint64 total = 0;
        for (;;) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::Invalid) {
                if (x.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                    return false;
                const zip_int64_t k = zip_fread(f, bloc.data(), zip_uint64_t(bloc.size()));
                if (k <= 0)
                    return false;
                if (!gardeTextes.accepter(QByteArrayView(bloc.constData(), qsizetype(k)))) {
                    raison_ = kXlsxCelluleTropLongue;
                    return false;
                }
                x.addData(QByteArray(bloc.constData(), qsizetype(k)));
                continue;
            }
            if (t == QXmlStreamReader::EndDocument)
                return textes_.terminer();
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == QLatin1StringView("si")) {
                    dansSi = true;
                    courant.clear();
                } else if (x.name() == QLatin1StringView("t") && dansSi && !dansRPh) {
                    dansT = true;
                } else if (x.name() == QLatin1StringView("rPh")) {
                    dansRPh = true;
                }
            } else if (t == QXmlStreamReader::Characters && dansT) {
                courant += x.text();
                total += x.text().size();
                if (total > kXlsxTexteCommunMax || courant.size() > TextesCommunsXlsx::kTexteMax) {
                    raison_ = kXlsxCelluleTropLongue;
                    return false;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                if (x.name() == QLatin1StringView("t"))
                    dansT = false;
                else if (x.name() == QLatin1StringView("rPh"))
                    dansRPh = false;
                else if (x.name() == QLatin1StringView("si")) {
                    if (!textes_.ajouter(courant))
                        return false;
                    dansSi = false;
                }
            }
        }
    }

public:
    // Why the workbook could not be opened, when it is more than a damaged package.
    const QString& raison() const { return raison_; }

private:
    zip_t* zip_ = nullptr;
    zip_file_t* feuille_ = nullptr;
    QXmlStreamReader xml_;
    GardeJetonsXml gardeFeuille_;
    bool tropLong_ = false;
    QString raison_;
    TextesCommunsXlsx textes_;
    bool date1904_ = false;
    QList<bool> stylesDate_;  // by cell style number: it shows a date or a time
    int rang_ = 0;
    bool fini_ = false;
};

}

std::unique_ptr<LecteurFeuille> ouvrirFeuilleXlsx(const QString& chemin, QString* raison)
{
    auto l = std::make_unique<LecteurXlsx>();
    if (!l->ouvrir(chemin)) {
        if (raison)
            *raison = l->raison();
        return nullptr;
    }
    return l;
}

}
