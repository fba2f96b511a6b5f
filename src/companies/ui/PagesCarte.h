#pragma once

// The card's own pages on the companies screen: the follow-up panel, the "Documents",
// "Financier", "Processus" and "Internet" tabs and the attachment line under the documents;
// each tab's page fills itself when its tab is shown, the follow-up build hands its process
// lines to the "Processus" page. Also what the rest of the program asks of these pages (the
// event engine's follow-up rebuild, the screen's InitSuivi, InitFinance, log-a-text) and the
// company list's print commands through the installed printed reports.
namespace orv {

void installPagesCarte();

}
