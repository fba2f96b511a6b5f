#pragma once
// The blocks of a row after its company and contact: the contact's creation history, the
// candidate's CV row, the finance row of a finance file and the history event. One object
// serves one run (the event's user carries from row to row).
#include "import/LignesSocietes.h"

#include <memory>

namespace orv {
class EcrituresEnFond;
}

namespace orv::import {

class VueLotTexte;

// "Création du contact par intégration …" with the user and the first 300 characters of the row.
QString texteCreationContact(MoteurImport moteur, const QString& utilisateur, const QString& ligne);

// A CV's content of nine sections joined by "|": a file's text framed as the full text.
QString contenuCVEncadre(const QString& texte);

// The intake date of a candidate an import creates without one: today, the day it came into
// the base (so the statistics count it among the new CVs of the month), at midnight as the
// intake writes it.
QDateTime integrationDuJour();

// A date of an event or a finance row: dd/mm/yyyy (with an optional time), yyyy-mm-dd, or a
// workbook day number. Invalid when it is none of these.
QDateTime dateImport(const QString& texte);

class BlocsLignesImport : public BlocsImport {
public:
    ResultatLigne traiterLigne(Database& db, const DefinitionImport& def, const LigneImport& ligne,
                               MoteurImport moteur) override;
    // A plain company file on a server (import/LotTexte).
    bool parLots(Database& db, const DefinitionImport& def, MoteurImport moteur) override;
    bool traiterLot(Database& db, const DefinitionImport& def, const QList<LigneImport>& lignes, MoteurImport moteur,
                    QList<ResultatLigne>& resultats, const std::function<void(int)>& avantLigne) override;

    bool lotsEnFond() const override { return voies_ != nullptr; }
    bool confierLot() override;
    bool attendreLot(QList<ResultatLigne>& resultats, QList<bool>& ecrites, DbError& echec) override;
    void oublierLots(bool enVol) override;

    BlocsLignesImport();
    ~BlocsLignesImport() override;
    BlocsLignesImport(const BlocsLignesImport&) = delete;
    BlocsLignesImport& operator=(const BlocsLignesImport&) = delete;

    BlocsSocietes societes;

private:
    void historiqueCreation(Database& db, MoteurImport moteur, const LigneImport& ligne);
    void cvClasseur(Database& db, const DefinitionImport& def, const LigneImport& ligne);
    void cvTexte(Database& db, const DefinitionImport& def, const LigneImport& ligne);
    void financeLigne(Database& db, const DefinitionImport& def, const LigneImport& ligne, MoteurImport moteur);
    void evenementClasseur(Database& db, const DefinitionImport& def, const LigneImport& ligne);
    bool evenementTexte(Database& db, const DefinitionImport& def, const LigneImport& ligne);

    QString utilisateurEvenement_;
    // A server's run: its lots' view, kept from lot to lot, and the lane that writes them.
    std::unique_ptr<VueLotTexte> vue_;
    std::unique_ptr<EcrituresEnFond> voies_;
    // The event's user before the lot walked, and before the lot handed over.
    QString utilisateurAvantLot_, utilisateurAvantEnVol_;
    bool enVol_ = false;
    // Each row's lane, of the lot walked and of the lot handed over; the lanes whose write of
    // the lot handed over went through.
    QList<int> voiesLot_, voiesEnVol_;
    std::shared_ptr<std::vector<char>> voiesEcrites_;
    Database* base_ = nullptr;
};

}
