#pragma once
// The source "Reprise de données depuis une base Orvelle V4" of the CV import assistant: the
// first press of "Suivant" chooses the old base file and shows the frame of the five step
// boxes, the next one runs the takeover with the assistant's progress label, result list and
// "Interrompre" button, then refreshes the candidate list.
#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QListWidget;

namespace orv {
class FormAssistImport;
}

namespace orv::import {

class RepriseAssistant : public QObject {
    Q_OBJECT
public:
    // The takeover part of this assistant, made on first use.
    static RepriseAssistant& de(FormAssistImport& w);

    // Test seam: the choice the file dialog would return, from its starting name.
    static inline std::function<QString(const QString& depart)> choisirBase;

    QGroupBox* Frame1() const { return frame_; }
    QCheckBox* RepriseOrv4(int index) const { return boites_[index]; }
    QListWidget* ListeStatuts() const { return statuts_; }
    bool enCours() const { return enCours_; }
    bool InterruptionDemandee = false;

    // "Suivant" pressed on the source.
    void appuyer();

private:
    explicit RepriseAssistant(FormAssistImport& w);
    bool eventFilter(QObject* o, QEvent* e) override;
    void choisirLaBase();
    void lancer();
    void interrompre();
    void retour();
    void ajouterLigne(const QString& texte);

    FormAssistImport& w_;
    QGroupBox* frame_ = nullptr;
    QCheckBox* boites_[5] = {};
    QListWidget* statuts_ = nullptr;
    bool enCours_ = false;
    bool fermerApres_ = false;
};

// Installs the assistant's source 4.
void installRepriseVersionPrecedente();

}
