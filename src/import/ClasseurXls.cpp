// .xls workbooks through the helper program orvelle-xls beside this program, which reads every
// BIFF version in a process of its own: nothing a damaged file does there reaches this one.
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

// Undoes escapes from left to right, each backslash consuming one following character, so an
// escaped backslash before a t gives a backslash and a t, not a tab. An unknown escape yields its
// own character; a lone final backslash is kept.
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

// The first character gives the kind and the rest the value, as in N12.5 or B1. A number that does
// not parse or an unknown kind becomes an empty cell, and the row goes on.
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
    case u'B':
        return texteBooleen(corps == u"1");
    default:
        return {};
    }
}

class LecteurXls final : public LecteurFeuille {
public:
    bool ouvrir(const QString& chemin, QString* raison)
    {
        int statut = -1;
        const std::optional<QByteArray> sortie =
            lancerProgrammeAide(programmeXls(), {chemin}, {}, kXlsDelaiMs, kXlsSortieMax, &statut);
        if (!sortie) {
            // The helper's own statuses (lecteurxls/main.cpp) say why.
            if (raison && statut == 3)
                *raison = QStringLiteral("il est protégé par un mot de passe");
            else if (raison && statut == 4)
                *raison = QStringLiteral("sa feuille a plus de cellules qu'une feuille Excel ne peut en contenir");
            return false;
        }
        lignes_ = QString::fromUtf8(*sortie).split(u'\n');
        // A final line feed leaves an empty piece after the split, which would count as an extra
        // row. Earlier empty lines stay, since row numbers come from position.
        if (!lignes_.isEmpty() && lignes_.last().isEmpty())
            lignes_.removeLast();
        return true;
    }

    bool rangSuivant(int& numero, QStringList& cellules) override
    {
        cellules.clear();
        if (rang_ >= lignes_.size())
            return false;
        // Cutting comes before unescaping, so a tab escaped inside a text does not split its cell.
        for (const QStringView c : QStringView(lignes_[rang_]).split(u'\t'))
            cellules << celluleXls(c);
        // Only trailing empty cells go; inner ones hold the column positions.
        while (!cellules.isEmpty() && cellules.last().isEmpty())
            cellules.removeLast();
        // Frees the row's text once its cells are built, so the sheet can be read through only
        // once.
        lignes_[rang_].clear();
        numero = int(++rang_);
        return true;
    }

private:
    QStringList lignes_;
    qsizetype rang_ = 0;
};

}

std::unique_ptr<LecteurFeuille> ouvrirFeuilleXls(const QString& chemin, QString* raison)
{
    auto l = std::make_unique<LecteurXls>();
    if (!l->ouvrir(chemin, raison))
        return nullptr;
    return l;
}

bool lectureXlsDisponible()
{
    return QFile::exists(programmeXls());
}

}
