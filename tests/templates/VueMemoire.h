/*
 * Stands in for the window with plain public fields: setters keep the last value given, getters
 * hand the same field back, so a test can play the user by writing a field and check the logic by
 * reading it. Calls that carry no value are counted instead. No signal or callback tells the logic
 * that a field changed.
 */
#pragma once
// The template manager's view held in memory: the HTML page is a text, the boxes are texts,
// and what the logic asks of the window is recorded for the tests to read.
#include "templates/GestionModeles.h"

#include <QTextDocument>

namespace orv::test {

class VueMemoire : public VueModeles {
public:
    QString html, sms, nom, sujet, nomFichier, nomAffiche, lien;
    bool sujetVisible = true, offre = false, exportsPdf = true, lienVisible = false;
    // attente is a balance, back to 0 once each wait cursor is released; marquee is -1 while no
    // option is marked.
    int dispositions = 0, focusNomCount = 0, focusSujetCount = 0, attente = 0, marquee = -1;
    QString pageFormulaire;
    // No method here writes this one: the test fills it before the logic calls lireFormulaire.
    QString formulaireSaisi;

    void CkSetHtml(const QString& h) override { html = h; }
    QString CkGetHtml() override { return html; }
    QString CkGetPlainText() override
    {
        // Parsing drops tags and decodes entities: "<p>a &amp; b</p>" gives "a & b".
        QTextDocument d;
        d.setHtml(html);
        return d.toPlainText();
    }
    QString texteSms() const override { return sms; }
    void setTexteSms(const QString& t) override { sms = t; }
    QString nomSaisi() const override { return nom; }
    void setNomSaisi(const QString& n) override { nom = n; }
    QString sujetSaisi() const override { return sujet; }
    void setSujetSaisi(const QString& s) override { sujet = s; }
    QString nomFichierSaisi() const override { return nomFichier; }
    void setNomFichierSaisi(const QString& n) override { nomFichier = n; }
    void setNomModeleAffiche(const QString& n) override { nomAffiche = n; }
    void setSujetVisible(bool v) override { sujetVisible = v; }
    void setOffreMiseAJour(bool v) override { offre = v; }
    void setCurseurAttente(bool on) override { attente += on ? 1 : -1; }
    void focusNom() override { ++focusNomCount; }
    void focusSujet() override { ++focusSujetCount; }
    void DisposerEditeurs() override { ++dispositions; }
    void marquerOption(int o) override { marquee = o; }
    void effacerOptions() override { marquee = -1; }
    void afficherPageFormulaire(const QString& p) override { pageFormulaire = p; }
    // An empty pageFormulaire thus stands for the editor page.
    void afficherPageEditeur() override { pageFormulaire.clear(); }
    QString lireFormulaire() override { return formulaireSaisi; }
    void setLienFormulaire(bool v, const QString& t) override
    {
        // The text is kept even when v is false, so check lienVisible too.
        lienVisible = v;
        lien = t;
    }
    void setExportsPdf(bool v) override { exportsPdf = v; }
};

}
