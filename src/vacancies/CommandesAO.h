#pragma once
#include <QString>
#include <functional>

#include "vacancies/ListeAO.h"

// The commands of the vacancy pane that act on whole vacancies, without the window: the
// vacancy menu (open, print, duplicate, publish, close, delete), the pane's print menu, the
// count per user, a new vacancy and the export of the user's vacancies. The vacancy card,
// the publication window, the reports and the export are reached through hooks; a hook not
// installed does nothing and the pane shows its entry disabled.
namespace orv {

class SeamList;

struct CrochetsCommandesAO {
    // The vacancy card closed if open (offering to save), then opened anew, empty, with its
    // paste frame and the creation date given.
    std::function<void(const QString& dateCreation)> NouveauFormAO;
    std::function<void()> FormPublicationAO;
    // The CSV export of a select statement (default: the shared database's export).
    std::function<QString(const QString& sql)> ExporterCSV;

    void seams(SeamList& l) const;
};
CrochetsCommandesAO& crochetsCommandesAO();

namespace commandes_ao {
inline const QString MessageSuppression = QStringLiteral(
    "Confirmez-vous la suppression de ce poste et de tout l'historique des affectations correspondantes ?");
inline const QString MessageSynchro = QStringLiteral("En mode synchronisation cette action n'est pas autorisée");
inline const QString MessageDuplique = QStringLiteral("Le poste a été dupliqué sous la référence : AO-");
inline const QString TitreListe = QStringLiteral("Liste des postes à pourvoir");
inline const QString TitreNbAO = QStringLiteral("Nombre de de postes à pourvoir pas Utilisateurs");
inline const QString RequeteNbAO = QStringLiteral("Select Utilisateur, count(*) as Total from AO group by Utilisateur");
}

class CommandesAO {
public:
    explicit CommandesAO(ListeAO& liste) : liste_(liste) {}

    // "Dupliquer": entry 0 with the candidates (each once, in "Pressentis"), 1 without.
    // The new number, 0 when the vacancy could not be read or the copy not written.
    qint64 MenuAODupAvec_Click(int index, qint64 v);
    // "Clore": state "Clos" and a line appended to the remarks.
    bool MenuCloreAO_Click(qint64 v);
    // "Supprimer", after "Oui" to the question: the vacancy and its links; no current vacancy.
    bool MenuSupprimerAO_Click(qint64 v);
    void MenuOuvrirAO_Click(qint64 v);
    void MenuImprimerAO_Click(qint64 v);
    void MenuPublierAO_Click();
    // Print menu: 0 the vacancies of the tree, 2 and 3 the situation of the open vacancies.
    void MenuImpAO_Click(int index);
    void NbAO_Click();
    void NouveauPoste_Click();
    // Image 0: the export of the user's vacancies (the slide, image 6, is the window's).
    void Image2_Click(int index);

    // The vacancy numbers of the tree's vacancy nodes, joined by ",", in tree order.
    static QString numerosPostes(const TreeNodes& arbre);
    // The statement of the user's export: the user's, "Tous" and the service's vacancies.
    static QString requeteExport();

private:
    ListeAO& liste_;
};

}
