/*
 * Turns the free text of an e-mail into one line of twelve fields joined by semicolons. The text
 * is first normalised and split into lines, then each line longer than two characters goes through
 * a fixed chain of rules that write into one shared identity. Some rules overwrite a field and
 * others fill it only while it is empty, so the order of lines and of rules decides the result. A
 * last pass cleans the fields, derives absent ones from the e-mail address and replaces unusable
 * companies.
 */
#include "documents/AnalyserSignature.h"

#include "cvanalysis/TexteCV.h"
#include "shared/HtmlText.h"
#include "shared/Phone.h"
#include "shared/TextForms.h"

#include <QStringList>

namespace orv {

using namespace cvtext;

namespace {


// The normalised form that labels and keywords are compared in; the literals it is tested against
// are therefore written in capitals without accents.
QString sf(QStringView s)
{
    return NormaliserMajuscules(s);
}

// The rules use this number as a test for digits: a text that opens with a word is expected to
// fail "> 0", and "06" counts as 6.
double val(QStringView s)
{
    return leadingValue(s);
}

// Words are removed in the order given, so a longer word must come before its own beginning: with
// TEL ahead of TELEPHONE, "EPHONE" would be left behind.
QString removed(QString s, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* w : words)
        s.remove(QString::fromUtf16(w));
    return s;
}

// A header of a quoted message far enough down cuts the text there.
void cutQuoted(QString& text, QStringView header)
{
    // Only the first occurrence is tested, and it cuts from index 100 on; a header nearer the top
    // leaves the text whole. The header's first letter stays: found at 150, the text keeps 151
    // characters.
    const qsizetype at = text.indexOf(header);
    if (at >= 0 && at + 1 > 100)
        text.truncate(at + 1);
}

QString rawAddress(const QString& text)
{
    const qsizetype at = text.indexOf(u'@');
    if (at < 0)
        return QString();
    qsizetype b = at;
    while (b > 0 && ansiCode(text[b - 1]) > 44 && text[b - 1] != u':')
        --b;
    qsizetype e = at + 1;
    while (e < text.size() && ansiCode(text[e]) > 44)
        ++e;
    const QString run = text.mid(b, e - b);
    return run.contains(u'.') ? run : QString();
}

// An empty member means nothing was found; run() still writes its separator, so positions in the
// result never shift.
struct Identity {
    QString surname, firstName, jobTitle, company, street, postcode, town, phone, fax, mobile, email, web;
};

// Made for a single run(): the fields and flags are not reset, so a second call would start from
// the first one's findings.
class Signature {
public:
    explicit Signature(const QString& text) : text_(text) {}

    QString run()
    {
        // The address must be known before the lines are read, because the name rule compares
        // words with it.
        prepare();
        address_ = rawAddress(prepared_);
        // The length is measured before cleaning, so blanks count.
        for (qsizetype i = 0; i < lines_.size(); ++i)
            if (lines_[i].size() > 2)
                step([&] { readLine(i); });
        complete();
        const QString s = QStringLiteral(";");
        return f_.surname + s + f_.firstName + s + f_.jobTitle + s + f_.company + s + f_.street + s + f_.postcode
               + s + f_.town + s + f_.phone + s + f_.fax + s + f_.mobile + s + f_.email + s + f_.web;
    }

private:
    void prepare()
    {
        // Works on a copy. Non-breaking blanks go first so that a "De : " typed with one is still
        // recognised, and the cuts come before the flags so that a quoted message cut off here
        // cannot set them.
        QString t = text_;
        t.replace(QChar(0xA0), QChar(u' '));
        cutQuoted(t, u"De : ");
        cutQuoted(t, u"From:");
        for (const char16_t* dash : {u" - ", u" \u2013 ", u" / "})
            t.replace(QString::fromUtf16(dash), kCrLf);
        // Taken once the dashes have split the lines, but before entities are decoded and the text
        // is padded.
        wholeForm_ = sf(t);
        for (const char16_t* w : {u"SUISSE", u"BELGIQUE", u"BRUXELLES", u"SPRL"})
            if (wholeForm_.contains(QStringView(w)))
                belgianSwiss_ = true;
        t = DecoderEntites(std::move(t));
        t = QStringLiteral("    ") + t + QStringLiteral("    ");
        // The eight padding blanks count towards the 500. Folding blank lines in a short text
        // brings a name, its title and its address close enough for the rules that look one to
        // three lines away.
        if (t.size() < 500)
            t.replace(kCrLf + kCrLf, kCrLf);
        prepared_ = t;
        lines_ = t.split(kCrLf);
    }

    // A line or word beyond the last is an empty text: the tests that need one fail.
    QString line(qsizetype i) const { return i < lines_.size() ? lines_[i] : QString(); }
    bool hasLine(qsizetype i) const { return i < lines_.size(); }

    // The order matters: the name rule sets nameLine_ before the title and company rules use it,
    // and the legal-form rule goes before the one that fills a company only when none is known.
    void readLine(qsizetype i)
    {
        const QString l = cleanLine(i);
        const QStringList w = splitBlanks(l);
        const QString form = sf(l);
        readLegalForm(l, w);
        readCivility(w);
        readLabelAbove(i, form);
        readPhoneWords(l, w);
        readFirstNameAndSurname(i, w);
        readJobTitle(i, l, w);
        readStreet(i, l, w);
        readCompanyWords(i, form);
        readDigitGroups(w);
        readMobileAndTitle(l, form);
        readPhoneLabels(l, form);
        readFaxAndWeb(l, form);
    }

    // The line without colons or doubled blanks, kept so for the rules that read the next lines.
    QString cleanLine(qsizetype i)
    {
        // Two passes bring a run of up to four blanks down to one (4, 2, 1). Lines are cleaned
        // when their turn comes, so a rule looking ahead with line(i + 1) sees text that has not
        // been through here.
        QString l = lines_[i];
        l.replace(QChar(u':'), QChar(u' '));
        l.replace(QStringLiteral("  "), QStringLiteral(" "));
        l.replace(QStringLiteral("  "), QStringLiteral(" "));
        l = trimmed(l);
        lines_[i] = l;
        return l;
    }

    // A line of two to five words that ends with a legal form is the company.
    void readLegalForm(const QString& l, const QStringList& w)
    {
        const qsizetype n = w.size();
        if (n >= 2 && n <= 5) {
            // "Durand Conseil" matches on its last word; the whole cleaned line, not its
            // normalised form, becomes the company, replacing one found earlier.
            QString lastForm = sf(w[n - 1]);
            lastForm.remove(u' ');
            static const QStringList forms{QStringLiteral("SA"),        QStringLiteral("SARL"),
                                           QStringLiteral("EURL"),      QStringLiteral("SAS"),
                                           QStringLiteral("CONSEIL"),   QStringLiteral("CIE"),
                                           QStringLiteral("CONSULTING"), QStringLiteral("GROUP"),
                                           QStringLiteral("GROUPE"),    QStringLiteral("INGENIERIE")};
            if (forms.contains(lastForm) || sf(w[0]) == u"SOCIETE")
                f_.company = l;
        }
    }

    // A civility and the name after it.
    void readCivility(const QStringList& w)
    {
        const qsizetype n = w.size();
        if (n >= 2) {
            const QString civ = upper(w[0]);
            if ((civ == u"NOM" || civ == u"MR" || civ == u"MME" || civ == u"MLE" || civ == u"MLLE")
                && w[1].size() > 2) {
                f_.surname = w[1];
                if (n >= 3 && sf(w[2]) != u"BONJOUR") {
                    // A PRENOM label anywhere means the first name has its own place, so both
                    // words are the surname: "Nom Le Gall" gives "Le Gall". Otherwise "Mme Claire
                    // Petit" gives Petit as surname and Claire as first name.
                    if (wholeForm_.contains(u"PRENOM")) {
                        f_.surname = w[1] + u' ' + w[2];
                    } else {
                        f_.surname = w[2];
                        f_.firstName = w[1];
                    }
                }
            }
        }
    }

    // Labels alone on their line: the value is the next line.
    void readLabelAbove(qsizetype i, const QString& form)
    {
        if (hasLine(i + 1)) {
            // The form must equal the label exactly. Postcode and phone also need a value that
            // starts with a number, so a blank form field followed by another label is not taken
            // for one.
            const QString next = line(i + 1);
            if (form == u"NOM")
                f_.surname = next;
            else if (form == u"PRENOM")
                f_.firstName = next;
            else if (form == u"CODE POSTAL" && val(next) > 0)
                f_.postcode = next;
            else if (form == u"TELEPHONE" && val(next) > 0)
                f_.phone = next;
            else if (form == u"VILLE")
                f_.town = next;
            else if (form == u"SOCIETE" || form == u"ENTREPRISE" || form == u"RAISON SOCIALE")
                f_.company = next;
        }
    }

    // Numbers as words.
    void readPhoneWords(const QString& l, const QStringList& w)
    {
        const qsizetype n = w.size();
        // Above ten million only an unspaced phone number passes: "0145678901" reads as 145678901,
        // while a five-digit postcode does not.
        if (n >= 1 && val(w[0]) > 10000000)
            f_.phone = l;
        if (n >= 2 && val(w[1]) > 10000000
            && (w[1].startsWith(u'0') || upper(w[0]) == u"DU" || upper(w[0]) == u"TEL"))
            f_.phone = w[1];
    }

    // A known first name and a surname.
    void readFirstNameAndSurname(qsizetype i, const QStringList& w)
    {
        const qsizetype n = w.size();
        // Runs only while no surname is known, so the first name found this way stands against
        // later lines that also open with a first name.
        if ((n == 2 || n == 3) && f_.surname.isEmpty() && EstPrenom(w[0])) {
            const QString& w0 = w[0];
            const QString& w1 = w[1];
            const bool w1Upper = w1 == upper(w1);
            const bool w0Upper = w0 == upper(w0);
            // Strong evidence: a surname in capitals beside a first name that is not ("Jean
            // DURAND"), or a word of more than four letters found in the address. Short words are
            // not looked up there, as they could match by chance.
            if ((w1Upper && !w0Upper) || (w0.size() > 4 && address_.contains(lower(w0)))
                || (w1.size() > 4 && address_.contains(lower(w1)))) {
                f_.surname = w1;
                if (n == 3 && w[2].size() > 4)
                    f_.surname += u' ' + w[2];
                f_.firstName = w0;
                nameLine_ = i;
            } else if (!w1.isEmpty() && (upper(w1.left(1)) == w1.left(1) || upper(w1) == u"DE")) {
                // Weaker evidence: a capital initial or a particle. "Anne de Villiers" keeps "de
                // Villiers" as surname.
                f_.surname = w1;
                if (upper(w1) == u"DE" && n == 3)
                    f_.surname += u' ' + w[2];
                f_.firstName = w0;
                nameLine_ = i;
            }
        }
    }

    // A job title just under the name, or after a "Fonction" label.
    void readJobTitle(qsizetype i, const QString& l, const QStringList& w)
    {
        const qsizetype n = w.size();
        // A job title just under the name.
        if (!f_.surname.isEmpty() && (i == nameLine_ + 1 || i == nameLine_ + 2) && n >= 1
            && EstIntitulePoste(w[0]))
            f_.jobTitle = l;
        // "Fonction" label.
        if (upper(l).startsWith(u"FONCT"))
            f_.jobTitle = trimmed(mid(l, 9));
    }

    // Street address, postcode and town on the lines below.
    void readStreet(qsizetype i, const QString& l, const QStringList& w)
    {
        if (hasLine(i + 1)) {
            static const QString streets = QStringLiteral(
                " RUE AVENUE QUAI ZA ZAC ZI AV R BOULEVARD SQUARE BD BLV BVD BV ALLEE ESPLANADE PLACE BP ROUTE "
                "TSA CHEMIN ");
            bool street = false;
            for (const QString& x : w) {
                // The blanks on both sides make it a whole-word match, so "R" counts only when it
                // stands alone.
                if (streets.contains(u' ' + sf(x) + u' ')) {
                    street = true;
                    break;
                }
            }
            if (street) {
                f_.street = l;
                const QString l1 = line(i + 1), l2 = line(i + 2), l3 = line(i + 3);
                // Any leading number will do on the next line; further down it must exceed 900, so
                // "01000 Bourg" passes as 1000 but "12 bis" does not.
                if (val(l1) != 0)
                    cutPostcode(l1, belgianSwiss_);
                else if (hasLine(i + 2) && val(l2) > 900)
                    cutPostcode(l2, belgianSwiss_);
                else if (hasLine(i + 3) && val(l3) > 900)
                    cutPostcode(l3, false);
            }
        }
    }

    // Company by its legal words.
    void readCompanyWords(qsizetype i, const QString& form)
    {
        // Fills a gap only, and below the name line. The blank before SAS keeps out words that
        // merely contain those letters.
        if (f_.company.isEmpty() && i > nameLine_
            && (form.contains(u"SOCIETE") || form.contains(u"SARL") || form.contains(u" SAS"))) {
            f_.company = form;
            f_.company.remove(QStringLiteral("SOCIETE "));
        }
    }

    // Groups of digits: a mobile of five groups, a phone of six.
    void readDigitGroups(const QStringList& w)
    {
        const qsizetype n = w.size();
        if (n >= 7) {
            // Slides a window of five numeric words along the line; a sixth word must exist but is
            // not tested. In "Port 06 12 34 56 78 Lyon" the window at j = 1 gives the mobile.
            for (qsizetype j = 0; j + 5 < n; ++j) {
                bool five = true;
                for (qsizetype k = j; k <= j + 4; ++k)
                    five = five && val(w[k]) > 0;
                if (!five)
                    continue;
                if (f_.mobile.isEmpty() && (w[j] == u"06" || w[j] == u"07"))
                    f_.mobile = w.mid(j, 5).join(u' ');
                // Below 6 keeps numbers opening with 06 or 07 out of the phone field.
                if (f_.phone.isEmpty() && val(w[j]) < 6)
                    f_.phone = w.mid(j, 6).join(u' ');
            }
        }
    }

    // A mobile label; a whole line that reads as a job title.
    void readMobileAndTitle(const QString& l, const QString& form)
    {
        // Mobile label.
        if (form.startsWith(u"MOB") || form.startsWith(u"POR"))
            f_.mobile = trimmed(removed(form, {u"MOBILE", u"MOB", u"PORTABLE", u"PORT", u"POR", u":"}));
        // A whole line that reads as a job title.
        if (f_.jobTitle.isEmpty() && EstIntitulePoste(l) && l.size() < 50)
            f_.jobTitle = l;
    }

    // Phone labels.
    void readPhoneLabels(const QString& l, const QString& form)
    {
        if (f_.phone.isEmpty()) {
            if (form.startsWith(u"TEL"))
                f_.phone = removed(form, {u"TELEPHONE", u"TEL", u":"});
            else if (form.startsWith(u"BUR"))
                f_.phone = removed(form, {u"BUREAU", u"BUR", u":"});
            // Catches a bare "01 45 67 89 10": the digit-group rule needs seven words. Five words
            // are required, of which the first four must be numbers.
            if (f_.phone.isEmpty() && val(l) > 0) {
                const QStringList fw = splitBlanks(form);
                bool groups = fw.size() >= 5;
                for (qsizetype k = 0; groups && k < 4; ++k)
                    groups = val(fw[k]) > 0;
                if (groups)
                    f_.phone = form;
            }
        }
    }

    // Fax, and the web site.
    void readFaxAndWeb(const QString& l, const QString& form)
    {
        // Fax.
        if (form.startsWith(u"FAX"))
            f_.fax = removed(form, {u"FAX", u":"});
        else if (form.startsWith(u"TELECOPIE"))
            f_.fax = removed(form.left(20), {u"TELECOPIE", u":"});
        // Web site.
        const qsizetype www = l.indexOf(u"www");
        if (www >= 0) {
            QString site = l.mid(www);
            const qsizetype slash = site.indexOf(u'/');
            if (slash >= 0)
                site.truncate(slash);
            const qsizetype quote = site.indexOf(u'"');
            if (quote >= 0)
                site.truncate(quote);
            f_.web = site;
        }
    }

    void cutPostcode(const QString& l, bool fiveCharacters)
    {
        // Six columns suit a five-digit code and its blank: "75011 Paris" splits into 75011 and
        // Paris. With a four-digit code, six would take a letter of the town, so "1000 Bruxelles"
        // is split at five.
        const int n = fiveCharacters ? 5 : 6;
        f_.postcode = trimmed(l.left(n));
        f_.town = trimmed(l.mid(n));
    }

    // The steps build on each other: the address is cleaned before name and site are derived from
    // it, and the surname is settled before it can be used in the company.
    void complete()
    {
        // An overlong company is dropped first so that the address can supply one instead.
        if (f_.company.size() > 40)
            f_.company.clear();
        if (f_.company.isEmpty() && !address_.isEmpty())
            f_.company = SocieteDepuisEmail(address_);
        if (!prepared_.contains(kCrLf) && f_.surname.isEmpty() && f_.company.isEmpty())
            f_.company = sf(prepared_);

        QString address = removed(address_, {u"]", u":", u"<", u">"});
        address = lower(trimmed(address));
        f_.email = address;

        if (f_.phone.isEmpty() && !f_.mobile.isEmpty())
            f_.phone = f_.mobile;
        // The form with the plus goes first; otherwise the shorter pattern would leave it behind.
        // "+33 0 1 45 67 89 10" becomes "01 45 67 89 10".
        f_.phone.replace(QStringLiteral("+33 0 "), QStringLiteral("0"));
        f_.fax.replace(QStringLiteral("+33 0 "), QStringLiteral("0"));
        f_.phone.replace(QStringLiteral("33 0 "), QStringLiteral("0"));
        f_.phone = trimmed(f_.phone);
        if (f_.phone.size() > 22)
            f_.phone.clear();

        if (f_.surname.isEmpty() && !address.isEmpty()) {
            const qsizetype at = address.indexOf(u'@');
            f_.surname = NomPropre(sf(QStringView(address).first(std::max<qsizetype>(at, 0))));
        }

        // "Pgarnier": an initial glued to the surname.
        if (f_.firstName.isEmpty() && !f_.surname.isEmpty()) {
            const QString t = NomPropre(f_.surname);
            // A vowel first, or a vowel, h, r or l second, reads as a normal name start and is
            // left whole, as in "Martin" or "Klein". "Pgarnier" becomes "P." and "Garnier".
            if (t.size() >= 2 && !QStringView(u"AEIOUY").contains(t[0])
                && !QStringView(u"aeiouyhrl").contains(t[1])) {
                f_.firstName = t.left(1) + u'.';
                f_.surname = NomPropre(QStringView(t).sliced(1));
            }
        }

        // Swaps a pair given surname first: "Mme Durand Paul" was read as surname Paul, first name
        // Durand.
        if (!f_.surname.isEmpty() && !f_.firstName.isEmpty() && EstPrenom(f_.surname)
            && !EstPrenom(f_.firstName)) {
            const QString surname = f_.surname;
            f_.surname = NomPropre(f_.firstName);
            f_.firstName = NomPropre(surname);
        }

        // The domain becomes the site only when the address also yields a company name.
        if (f_.web.isEmpty() && !SocieteDepuisEmail(address).isEmpty())
            f_.web = QStringLiteral("www.") + address.mid(address.indexOf(u'@') + 1);
        if (f_.web.size() > 50)
            f_.web.clear();

        f_.company = trimmed(removed(sf(f_.company), {u"SOCIETE"}));
        if (f_.company.isEmpty())
            f_.company = SocieteDepuisEmail(address);

        f_.phone = FormaterTelephone(f_.phone, PhoneNormal);
        f_.mobile = FormaterTelephone(f_.mobile, PhoneNormal);

        // Last resort: the text's first line, unless it is a greeting.
        if (f_.company.isEmpty() && !lines_.isEmpty()) {
            const QString first = sf(lines_[0]);
            if (!first.contains(u"BONJOUR") && !first.contains(u"MONSIEUR"))
                f_.company = first;
        }

        static const QStringList nobody{QStringLiteral("SANS"), QStringLiteral("PERSO"), QStringLiteral("PRIVE"),
                                        QStringLiteral("AUCUNE"), QStringLiteral("TEST")};
        // With a surname known, a company over 30 characters or equal to one of these placeholders
        // becomes, for example, "Particulier Garnier".
        if (!f_.surname.isEmpty() && (f_.company.size() > 30 || nobody.contains(f_.company)))
            f_.company = QStringLiteral("Particulier ") + f_.surname;
    }

    // A reference, not a copy: the caller's text must outlive this object.
    const QString& text_;
    QString prepared_;
    QString wholeForm_;
    QStringList lines_;
    QString address_;
    bool belgianSwiss_ = false;
    // Set only by readFirstNameAndSurname; a name from a civility or a label leaves it unchanged.
    qsizetype nameLine_ = 0;
    Identity f_;
};

}

QString AnalyserSignature(const QString& texte)
{
    return Signature(texte).run();
}

}
