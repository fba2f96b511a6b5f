#pragma once
#include <QString>

// Languages, language levels, the highest diploma and job-title abbreviations of a text.
namespace orv {

// The languages ("Langues") or language levels ("Niveau langue") that an upper-case text
// names, in list order, joined by "," ("Anglais,Espagnol", "scolaire,courant"); an empty
// text when none (or for another family name).
QString ExtraireTermesFamille(const QString& famille, const QString& texte);

// The highest diploma a CV or advertisement names, cut to its short form, followed by
// CR LF, "Année " and a year when one stands just before it. While the CV import assistant
// is on screen it also raises the study level of its box "FormAssistImport.NiveauBac".
QString ExtraireDiplome(const QString& texte);

// Mode 0: the short form of a job title ("Chef de projet informatique" -> "CP Info");
// mode 1: the usual abbreviations written out again; any other mode only re-cases.
QString AbregerIntitule(const QString& intitule, int mode);

}
