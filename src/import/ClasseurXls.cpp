// .xls workbooks through FreeXL, in the helper program orvelle-xls beside this program: FreeXL
// reads past its buffers on some damaged files, so it never runs inside this process. The
// helper's date texts are turned back into the day numbers a workbook's raw values carry.
#include "import/ClasseurLecteurs.h"

#include "import/ProgrammeAide.h"

#include <QFile>

namespace orv::import {

namespace {

constexpr int kXlsDelaiMs = 60000;
constexpr qint64 kXlsSortieMax = 512ll * 1024 * 1024;

QString programmeXls()
{
    return cheminProgrammeAide(QStringLiteral("orvelle-xls"));
}

QString texteEchappeXls(QStringView t)
{
    QString r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'\\' && i + 1 < t.size()) {
            const QChar n = t[++i];
            r += n == u't' ? QChar(u'\t') : n == u'r' ? QChar(u'\r') : n == u'n' ? QChar(u'\n') : n;
        } else {
            r += t[i];
        }
    }
    return r;
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" as a day number.
QString texteDateXls(const QString& t, QChar genre)
{
    int an = 0, mois = 0, jour = 0, h = 0, m = 0;
    double s = 0;
    const QStringList parts = t.split(u' ', Qt::SkipEmptyParts);
    auto lireHeure = [&](const QString& d) {
        const QStringList x = d.split(u':');
        if (x.size() != 3)
            return false;
        h = x[0].toInt();
        m = x[1].toInt();
        s = x[2].toDouble();
        return true;
    };
    if (genre == u'H') {
        if (parts.isEmpty() || !lireHeure(parts[0]))
            return t;
        return texteValeurNombre((h * 3600.0 + m * 60.0 + s) / 86400.0);
    }
    const QStringList x = parts.isEmpty() ? QStringList() : parts[0].split(u'-');
    if (x.size() != 3)
        return t;
    an = x[0].toInt();
    mois = x[1].toInt();
    jour = x[2].toInt();
    if (genre == u'E' && parts.size() > 1)
        lireHeure(parts[1]);
    return texteValeurNombre(numeroJourClasseur(an, mois, jour, h, m, s));
}

QString celluleXls(QStringView c)
{
    if (c.isEmpty())
        return {};
    const QChar genre = c[0];
    const QStringView corps = c.sliced(1);
    switch (genre.unicode()) {
    case u'T':
        return texteEchappeXls(corps);
    case u'N': {
        bool ok = false;
        const double d = corps.toDouble(&ok);
        return ok ? texteValeurNombre(d) : QString();
    }
    case u'D':
    case u'E':
    case u'H':
        return texteDateXls(texteEchappeXls(corps), genre);
    case u'B':
        return texteBooleen(corps == u"1");
    default:
        return {};
    }
}

class LecteurXls final : public LecteurFeuille {
public:
    bool ouvrir(const QString& chemin)
    {
        const std::optional<QByteArray> sortie =
            lancerProgrammeAide(programmeXls(), {chemin}, {}, kXlsDelaiMs, kXlsSortieMax);
        if (!sortie)
            return false;
        lignes_ = QString::fromUtf8(*sortie).split(u'\n');
        if (!lignes_.isEmpty() && lignes_.last().isEmpty())
            lignes_.removeLast();
        return true;
    }

    bool rangSuivant(int& numero, QStringList& cellules) override
    {
        cellules.clear();
        if (rang_ >= lignes_.size())
            return false;
        for (const QStringView c : QStringView(lignes_[rang_]).split(u'\t'))
            cellules << celluleXls(c);
        while (!cellules.isEmpty() && cellules.last().isEmpty())
            cellules.removeLast();
        lignes_[rang_].clear();
        numero = int(++rang_);
        return true;
    }

private:
    QStringList lignes_;
    qsizetype rang_ = 0;
};

}

std::unique_ptr<LecteurFeuille> ouvrirFeuilleXls(const QString& chemin)
{
    auto l = std::make_unique<LecteurXls>();
    if (!l->ouvrir(chemin))
        return nullptr;
    return l;
}

bool lectureXlsDisponible()
{
    return QFile::exists(programmeXls());
}

}
