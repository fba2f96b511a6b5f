#pragma once
#include <QString>
#include <functional>

// The import of the store's contacts (a folder of .vcf files, platform::LocalContacts) into
// companies, contacts and history events: each card finds or creates its company, creates
// its contact unless one of the same name exists, turns the notes of a company it created
// into dated events, and adds further contacts from the addresses written in long notes.
// Then the bare duplicates of an address are deleted. Called from the company import
// assistant ("Importer", "Choisir un autre dossier"), through its hook.
namespace orv {

class SeamList;

struct ImporterOutlookHooks {
    // The folder dialog of "Choisir un autre dossier": a folder, or an empty text on cancel.
    std::function<QString()> choisirDossier;
    // The company list rebuilt (FormProspect.InitListe).
    std::function<void()> initListeSocietes;
    // The assistant's progress bar (0 to 100) while it is shown.
    std::function<void(int)> progression;

    void seams(SeamList& l) const;
};
ImporterOutlookHooks& importerOutlookHooks();

void ImporterOutlook();

}
