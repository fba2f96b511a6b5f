/*
 * Cuts a free text into lines, decides whether it speaks of one company or is a list, and builds
 * the contact lines accordingly. A Reader first looks for a web address near the front of the
 * text, then scans the lines for company names; either step can set list_, and nothing sets it
 * back. That flag picks the reading: one set of fields filled from the whole text, or one set per
 * block of neighbouring lines. The order matters, because the name found in the web address is
 * what later names are compared with.
 */
#include "documents/IdentiteContenu.h"

#include "cvanalysis/TexteCV.h"
#include "documents/LignesContenu.h"
#include "shared/Logs.h"
#include "shared/TextForms.h"
#include "shared/Yield.h"

#include <QStringList>

namespace orv {

using namespace cvtext;

namespace {

// One contact while it is being filled. An empty field means nothing was found, and many
// assignments below test for that first, so that the earliest find stands.
struct Fields {
    QString company, surname, firstName, jobTitle, street, postcode, town, phone, fax, email, web;

    // The order here is the output format. The two separators in a row after the fax make the
    // empty tenth field, and the one after the web site opens the empty thirteenth.
    QString line() const
    {
        const QString sep = QStringLiteral(";");
        return company + sep + surname + sep + firstName + sep + jobTitle + sep + street + sep + postcode
               + sep + town + sep + phone + sep + fax + sep + sep + email + sep + web + sep
               + QStringLiteral("\r\n");
    }
};

// Serves one text and one run(), since list_ and pageCompany_ keep what they learnt. It holds a
// reference to the text, which must outlive it.
class Reader {
public:
    explicit Reader(const QString& raw) : raw_(raw) {}

    QString run()
    {
        readAddress();
        const QString prepared = DecouperLignesContenu(raw_);
        // The frame puts an empty piece and an "R" on each side, so the text's own lines go from
        // index 2 to size - 3. A text of one line splits into five pieces, and first_ and last_
        // are both 2. A change of frame must change both bounds, and the L(2) and L(3) of
        // singleCompany().
        framed_ = QStringLiteral(" RC R RC ") + prepared + QStringLiteral(" RC R RC ");
        lines_ = framed_.split(QStringLiteral(" RC "));
        first_ = 2;
        last_ = lines_.size() - 3;
        scanCompanies();
        return list_ ? listReading() : singleCompany();
    }

private:
    // Lines outside the list (before a block that starts at the top) read as empty.
    QString L(qsizetype i) const { return i >= 0 && i < lines_.size() ? lines_[i] : QString(); }

    void readAddress()
    {
        // This does not make the text a list by itself; it tells listReading() where a directory
        // page puts the phone and the company.
        directory_ = raw_.contains(u"pagesjaunes");
        const QString u = mid(raw_, 6, 100);
        const qsizetype slashes = u.indexOf(u"//");
        if (slashes < 0)
            return;
        QString h = u.mid(slashes + 2);
        h.remove(QStringLiteral("www."));
        const qsizetype dot = h.indexOf(u'.');
        const QString word = dot < 0 ? QString() : NormaliserMajuscules(QStringView(h).first(dot));
        bool listing = u.contains(u"company") || u.contains(u"annonce") || u.contains(u"tableau")
                       || u.contains(u"annuaire") || word == u"SOCIETE";
        for (const char16_t* w : {u"118218", u"VIADEO", u"ANNUAIRE", u"PAGES", u"GOOGLE"})
            if (word.contains(QStringView(w)))
                listing = true;
        // A listing site's own name is not kept as a company. Any other name becomes the first one
        // known, so a different one met in scanCompanies() turns the text into a list.
        if (listing)
            list_ = true;
        else
            pageCompany_ = word;
    }

    void scanCompanies()
    {
        const bool legalNotice = framed_.left(100).contains(u"MENTIONS");
        for (qsizetype i = first_; i <= last_; ++i) {
            processPendingEvents();
            const QString& line = lines_[i];
            // Assigned directly, so a name held until now is replaced instead of counting as a
            // second company.
            if (line == u"RAISON SOCIALE")
                pageCompany_ = L(i + 1);
            const QString e = EmailDeLigne(line);
            // With "MENTIONS" near the start, e-mail addresses no longer name companies; the
            // labelled names below still do.
            if (!e.isEmpty() && !legalNotice) {
                const QString w = SocieteDepuisEmail(e);
                if (!w.isEmpty())
                    setPageCompany(w);
            }
            if (line == u"RAISON SOCIALE" || line == u"SOCIETE") {
                const QString n = LigneRaisonSociale(L(i + 1));
                if (!n.isEmpty())
                    setPageCompany(n);
            }
        }
    }

    // A second company name makes the text a list.
    void setPageCompany(const QString& name)
    {
        // The first name stays when another differs: DUPONT, DUPONT, MARTIN sets list_ at the
        // third and keeps DUPONT.
        if (!pageCompany_.isEmpty() && pageCompany_ != name)
            list_ = true;
        else
            pageCompany_ = name;
    }

    // Fills one set of fields in a single pass over the lines, then derives what is still missing:
    // the e-mail address from the site, and the company from the address or the first line.
    QString singleCompany()
    {
        Fields f;
        const qsizetype www = framed_.indexOf(u"WWW.");
        if (framed_.contains(u"//WWW.") && www >= 0) {
            const qsizetype blank = framed_.indexOf(u' ', www);
            QString site = framed_.mid(www, blank < 0 ? -1 : blank - www);
            if (site.endsWith(u'/'))
                site.chop(1);
            f.web = lower(site);
        }
        for (qsizetype i = first_; i <= last_; ++i) {
            const QString& line = lines_[i];
            const QString e = EmailDeLigne(line);
            if (!e.isEmpty()) {
                if (f.email.isEmpty())
                    f.email = e;
                if (f.company.isEmpty()) {
                    f.company = SocieteDepuisEmail(f.email);
                    if (f.company.isEmpty())
                        f.company = pageCompany_;
                }
                const qsizetype at = f.email.indexOf(u'@');
                // The part before the @ serves as surname unless an earlier line gave one, so an
                // address met before the name line wins over it.
                if (f.surname.isEmpty())
                    f.surname = NomPropre(NormaliserMajuscules(QStringView(f.email).first(std::max<qsizetype>(at, 0))));
                f.web = QStringLiteral("www.") + f.email.mid(at + 1);
            }
            if (f.phone.isEmpty())
                f.phone = TelephoneDeLigne(line);
            if (f.street.isEmpty())
                f.street = LigneAdresse(line);
            if (f.jobTitle.isEmpty())
                f.jobTitle = LigneFonction(line);
            if (f.surname.isEmpty())
                f.surname = LigneNomPersonne(line);
            if (f.postcode.isEmpty() && !LigneCodePostalVille(line).isEmpty()) {
                f.postcode = line.left(5);
                f.town = line.mid(5);
            }
        }
        if (!f.web.isEmpty() && f.email.isEmpty()) {
            const qsizetype dot = f.web.indexOf(u'.');
            f.email = QStringLiteral("webmaster@") + (dot < 0 ? f.web : f.web.mid(dot + 1));
        }
        const qsizetype slash = f.email.indexOf(u'/');
        if (slash >= 0)
            f.email.truncate(slash);
        if (f.company.isEmpty())
            f.company = SocieteDepuisEmail(f.email);
        // These are the text's first two lines: a street address on the second makes the first the
        // company, as in a letterhead.
        if (f.company.isEmpty() && !LigneAdresse(L(3)).isEmpty())
            f.company = L(2);
        if (trimmed(f.company).isEmpty())
            return QString();
        return f.line();
    }

    // First name (one or two known first names at the start) and surname (the rest).
    static void splitName(const QString& line, qsizetype wordsForSecond, Fields& f)
    {
        const QStringList w = splitBlanks(line);
        if (w.isEmpty() || !EstPrenom(w[0]))
            return;
        f.firstName = w[0];
        // The word limit decides how a doubtful second word is read. With JEAN and PIERRE both
        // known, "JEAN PIERRE DUPONT" gives the surname DUPONT at a limit of 3, but PIERRE DUPONT
        // at 4.
        if (w.size() >= wordsForSecond && EstPrenom(w[1]))
            f.firstName += u' ' + w[1];
        QString rest = line;
        rest.remove(f.firstName);
        f.surname = trimmed(rest);
    }

    // Tries three block shapes at each line. A recognised block moves i itself, and the tests
    // after it in the same pass look from the new position; L() reads as empty past the end.
    QString listReading()
    {
        QString result;
        const qsizetype lastOfList = lines_.size() - 1;
        for (qsizetype i = first_; i <= last_; ++i) {
            processPendingEvents();
            Fields f;

            // An address block: street line, then postcode and town.
            if (!LigneAdresse(L(i)).isEmpty() && !LigneCodePostalVille(L(i + 1)).isEmpty()) {
                f.street = NomPropre(L(i));
                const QString v = LigneCodePostalVille(L(i + 1));
                const qsizetype blank = v.indexOf(u' ');
                f.postcode = blank < 0 ? v : v.left(blank);
                f.town = blank < 0 ? QString() : v.mid(blank + 1);
                if (!LigneNomPersonne(L(i - 1)).isEmpty())
                    splitName(L(i - 1), 3, f);
                // A directory page has the phone five lines above the street and the company four
                // above. Elsewhere the nearest of the three lines above that reads as a company
                // name is taken.
                if (directory_) {
                    const QString phone = TelephoneDeLigne(L(i - 5));
                    if (!phone.isEmpty()) {
                        f.phone = phone;
                        f.company = L(i - 4);
                    }
                } else {
                    for (qsizetype k = 1; k <= 3 && f.company.isEmpty(); ++k)
                        f.company = LigneRaisonSociale(L(i - k));
                }
                f.web = SiteWebDeLigne(L(i - 1));
                // Starts at 2 because i + 1 is the postcode line. A fax number is looked for on
                // the line after the one that says "FAX".
                for (qsizetype j = 2; j <= 7 && i + j <= lastOfList; ++j) {
                    if (f.phone.isEmpty())
                        f.phone = TelephoneDeLigne(L(i + j));
                    if (f.fax.isEmpty() && L(i + j).contains(u"FAX"))
                        f.fax = TelephoneDeLigne(L(i + j + 1));
                    if (f.email.isEmpty())
                        f.email = EmailDeLigne(L(i + j));
                }
                // The farthest heading wins, since each match overwrites the company while j moves
                // up.
                if (directory_ && i > 8) {
                    for (qsizetype j = 2; j <= 9; ++j) {
                        const QString& up = L(i - j);
                        if (up.contains(u"CARNET D ADRESSES") || up.contains(u"DANS LA LOCALITE")
                            || up.contains(u"DANS LE DEPARTEMENT"))
                            f.company = trimmed(mid(L(i - j + 1), 3));
                    }
                    // The surname comes first here: "DUPONT JEAN" gives the surname DUPONT and the
                    // first name JEAN.
                    if (f.surname.isEmpty() && f.company.contains(u' ')) {
                        const QStringList w = splitBlanks(f.company);
                        if (w.size() > 1 && EstPrenom(w[1])) {
                            f.firstName = w[1];
                            f.surname = w[0];
                        }
                    }
                }
                // Skips the block even when no line is written for it below.
                i += 3;
                const qsizetype modifier = f.company.indexOf(u"MODIFIER");
                if (modifier >= 0)
                    f.company.truncate(modifier);
                const QString company = trimmed(f.company);
                if (!company.isEmpty() && !company.startsWith(u'+') && !company.startsWith(u"SOYEZ")) {
                    if (f.surname.isEmpty())
                        f.surname = QStringLiteral("Contact");
                    result += f.line();
                }
            }

            // A name followed by a job title.
            if (!LigneNomPersonne(L(i)).isEmpty() && !LigneFonction(L(i + 1)).isEmpty()) {
                splitName(L(i), 4, f);
                f.jobTitle = LigneFonction(L(i + 1));
                f.phone = TelephoneDeLigne(L(i + 2));
                if (f.phone.isEmpty())
                    f.phone = TelephoneDeLigne(L(i + 3));
                f.email = EmailDeLigne(L(i + 2));
                if (f.email.isEmpty())
                    f.email = EmailDeLigne(L(i + 3));
                f.company = LigneRaisonSociale(L(i - 1));
                // Moves onto the job title, so that the next pass starts after it.
                i += 1;
                result += f.line();
            }

            // A job title followed by a name.
            if (!LigneNomPersonne(L(i)).isEmpty() && !LigneFonction(L(i - 1)).isEmpty()) {
                splitName(L(i), 4, f);
                f.jobTitle = LigneFonction(L(i - 1));
                f.phone = TelephoneDeLigne(L(i + 1));
                if (f.phone.isEmpty())
                    f.phone = TelephoneDeLigne(L(i + 2));
                f.email = EmailDeLigne(L(i + 1));
                if (f.email.isEmpty())
                    f.email = EmailDeLigne(L(i + 2));
                f.company = LigneRaisonSociale(L(i - 2));
                i += 3;
                result += f.line();
            }
        }
        return result;
    }

    const QString& raw_;
    QString framed_;
    QStringList lines_;
    qsizetype first_ = 2;
    qsizetype last_ = 0;
    bool directory_ = false;
    bool list_ = false;
    QString pageCompany_;
};

}

QString IdentiteContenu(const QString& texte)
{
    JournaliserDebug(QStringLiteral("IdentiteContenu"), QStringLiteral("texte"), texte);
    if (texte.isEmpty())
        return QString();
    // A StepFailure gives the same empty text as a reading that recognised nothing; other
    // exceptions pass to the caller.
    try {
        return Reader(texte).run();
    } catch (const StepFailure&) {
        return QString();
    }
}

}
