#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "database/Database.h"

// The selection charts without their window: a working selection of candidates (the filter
// FiltreGraphe), the age, education and men/women counts within it, the counts of one
// dictionary family's terms in the word index, and the clicks that narrow the selection.
// Counts are 32-bit.
namespace orv {

struct TermeGraphe {
    QString terme;    // as written in the dictionary
    QString mot;      // the word of the index (large bases: read again on a click)
    qint32 compte = 0;
    QString numeros;  // the CV numbers, each followed by a blank (empty on a large base)
};

class GraphesCV {
public:
    GraphesCV();
    void setBase(std::function<Database()> base) { base_ = std::move(base); }

    // Activities and their families of the dictionary, in order.
    QList<QPair<QString, QStringList>> ChargerFamilles();
    // Age, education and men/women counts under the filter.
    void CalculerGraphes();
    // The term chart of a family; above 30,000 candidates one grouped count of the index.
    void CalculerTermes(const QString& activite, const QString& famille, qint64 nbTotalCV);

    // Clicks. Each returns false when it did nothing. A term click gives the term to
    // highlight in `motsEnGras`.
    bool clicTerme(int s, bool modificateur, QString* motsEnGras = nullptr);
    bool clicAge(int b);
    bool clicSexe(int k);
    bool clicNiveau(int n);
    void Reinitialiser(bool modeRapide);
    // Writes the term chart as CSV (Windows-1252, CR LF). False when it cannot be written.
    bool exporter(const QString& chemin) const;
    // "GraphOrv5.csv" of the temporary folder, or "GraphOrv5 (2).csv"… when it is taken.
    static QString cheminExport();

    QString FiltreGraphe;
    qint32 ages[9] = {};
    qint32 TotalAges = 0;
    QString LibAge[9];
    qint32 niveaux[6] = {};
    qint32 hommes = 0, femmes = 0;
    double angle = 0;  // degrees of the women's share on the dial
    QString LibSex[2] = {QStringLiteral("Hommes 50%"), QStringLiteral("Femmes 50%")};
    QString NbRes = QStringLiteral("0");
    bool NbResGris = false;
    QString NbContacts = QStringLiteral("0");
    QStringList ListeCriteres;
    QList<TermeGraphe> termes;  // the found terms, at most 37
    int NbBarres = 0;           // bars drawn, at most 34
    qint32 plusGrand = 1;
    QString TexteCSV;
    QString Titregraph = QStringLiteral("Référentiel de données");

private:
    void AjouterCritere(const QString& texte, bool garder);
    qint32 compter(Database& db, const QString& sql);
    QString filtreEt() const;
    qint32 nbRes() const;
    std::function<Database()> base_;
};

}
