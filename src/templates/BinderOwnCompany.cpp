// The own company and the user in a document, and pictures in place of fields.
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysSociete.h"
#include "templates/BinderSupport.h"
#include "templates/ModelBinderOrv.h"

#include <QImageReader>
#include <cmath>

namespace orv {

// Fills the sender's fields from the settings, plus the user name from the program state.
// `brouillon` is a second text control, handed to MergeFieldWithHtml when the signature is HTML.
void RemplacerMesInformations(TextControl& tx, TextControl& brouillon)
{
    const ProgramState& s = state();
    const QString signature = readSetting(keys::MaSignature);
    // A single "<" is enough to treat the signature as HTML. Its line ends then become breaks,
    // because HTML would otherwise run the lines together.
    if (signature.contains(u'<'))
        MergeFieldWithHtml(tx, brouillon, QStringLiteral("masignature"), crlfToBr(signature));
    else
        MergeField(tx, QStringLiteral("masignature"), signature);
    // Each pair ties a template field to its setting, so a further plain field needs just one more
    // row here or in the second table.
    const std::pair<const char*, keys::TextKey> settings[] = {
        {"masociete", keys::RaisonSociale}, {"monadresse1", keys::Adresse1}, {"monadresse2", keys::Adresse2},
        {"moncp", keys::CP},                {"maville", keys::Ville},        {"monemail", keys::MonEmail},
        {"monsiret", keys::Siret},
    };
    for (auto [field, key] : settings)
        MergeField(tx, QLatin1String(field), readSetting(key));
    // A SIREN is the first nine digits of the SIRET: 12345678900012 gives 123456789. A shorter
    // value is merged whole.
    MergeField(tx, QStringLiteral("monsiren"), readSetting(keys::Siret).left(9));
    MergeField(tx, QStringLiteral("monnaf"), readSetting(keys::Naf));
    MergeField(tx, QStringLiteral("monnomutilisateur"), s.Utilisateur);
    const std::pair<const char*, keys::TextKey> more[] = {
        {"monnom", keys::MonNom}, {"monprenom", keys::MonPrenom}, {"montelephone", keys::Telephone}, {"monfax", keys::Fax},
        {"Detail", keys::Detail}, {"rib", keys::Rib},             {"monsiteweb", keys::SiteWeb},
    };
    for (auto [field, key] : more)
        MergeField(tx, QLatin1String(field), readSetting(key));
}

namespace {

// With the default rounding mode, a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double v) { return int(std::nearbyint(v)); }

}

// Replaces each field called `nom` with the picture at `chemin`. The scale is worked out once,
// before the document is changed, so an unreadable picture or an impossible scale inserts nothing.
void MergeImageField(TextControl& tx, const QString& nom, const QString& chemin)
{
    JournaliserDebug(QStringLiteral("Mergeimage"), QStringLiteral("fname"), nom);
    JournaliserDebug(QStringLiteral("Mergeimage"), QStringLiteral("fpath"), chemin);
    // Shared way out for failures: it empties the "photographie" field, whatever `nom` is, and
    // logs the reason. An empty reason is logged with code 0, others with 481.
    auto failed = [&](const QString& why) {
        MergeField(tx, QStringLiteral("photographie"), QString());
        JournaliserErreur(QStringLiteral("MergeImageField"), why.isEmpty() ? 0 : 481, why);
    };

    // The cell that shows "[photographie]", whatever the name merged.
    int cellWidth = 0, cellHeight = 0;
    // The flag stops the row and column loops, and the test after them stops the table loop, so
    // the first matching cell gives the size.
    bool inCell = false;
    for (int t : tx.tableIds()) {
        for (int r = 0; r < tx.tableRows(t) && !inCell; ++r)
            for (int c = 0; c < tx.tableColumns(t) && !inCell; ++c)
                if (tx.tableCellText(t, r, c).toUpper().contains(QLatin1String("[PHOTOGRAPHIE]"))) {
                    inCell = true;
                    cellWidth = tx.tableCellAttribute(t, r, c, TextControl::CellWidth);
                    cellHeight = tx.tableCellAttribute(t, r, c, TextControl::CellHeight);
                }
        if (inCell)
            break;
    }

    // The size is asked for without decoding the picture. It is invalid for a missing or
    // unreadable file, and the test also protects the divisions by width and height below.
    QImageReader reader(chemin);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0) {
        failed(QStringLiteral("Image illisible : ") + chemin);
        return;
    }
    // Screen pixels at 96 per inch: 15 twips each.
    const double wp = size.width() * 15.0, hp = size.height() * 15.0;
    // A cell whose height is zero or less cannot set a scale, so the picture is then sized as if
    // it stood outside a table.
    const bool byCell = inCell && cellHeight > 0;
    int scale = 0;
    if (!byCell) {
        // Gives a fixed width of about 124 pixels: a picture 500 wide gets 248 / 500 * 100 / 2 =
        // 24.8, rounded to 25 percent.
        scale = roundHalfEven(248.0 / size.width() * 100 / 2);
    } else {
        // Height is fitted first, then width if the result is too wide. For a picture of 400 by
        // 200 pixels, or 6000 by 3000 twips, in a cell 2000 wide and 1500 high: height gives 50
        // percent, the width would be 3000, so the scale drops to 33. One scale serves both
        // directions, which keeps the proportions.
        scale = roundHalfEven(cellHeight * 100.0 / hp);
        if (wp * scale / 100 > cellWidth)
            scale = roundHalfEven(cellWidth * 100.0 / wp);
    }
    // Rounding can reach 0, for instance for a picture 24800 pixels wide outside a cell, or when
    // the cell's width is 0.
    if (scale <= 0 || scale > 32767) {
        failed(QStringLiteral("Échelle impossible : ") + QString::number(scale));
        return;
    }
    // A picture that fills its cell sits in it with no margin; one of fixed width keeps
    // 100 twips free on each side.
    TextControl::ImagePlacement placement;
    placement.textflow = 3;
    placement.alignment = byCell ? 3 : 0;
    const int marge = byCell ? 0 : 100;
    placement.distanceLeft = placement.distanceTop = placement.distanceRight = placement.distanceBottom = marge;
    // Each pass deletes the field it found, so searching from the start again reaches the next
    // one.
    for (;;) {
        const int id = FindField(tx, 0, nom);
        if (id == -1)
            return;
        tx.setFieldCurrent(id);
        // The position belongs to the current field and must be read before the deletion, since
        // the picture goes in at that place.
        const int at = tx.fieldStart();
        if (!tx.fieldDelete(true) || !tx.imageInsert(chemin, at, scale, scale, placement)) {
            // Leaving here matters: after a failed deletion, another pass could find the same
            // field again without end.
            failed(QString());
            return;
        }
    }
}

}
