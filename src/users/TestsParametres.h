#pragma once
#include <QString>

// The handlers of the settings window's mail, telephony and display pages that do more than
// mirror a value: the SSL port rule, the POP3 read test and the send test (their report in
// Text1), the logo of the signature, the template picker of the selection groups, the CV
// colour, the modem test and the dialer test.
namespace orv {

class EditionParametres;

// The port after the SSL box changed: ticked, an empty or plain port becomes the secure one;
// cleared, an empty or secure port becomes the plain one; any other port stays.
QString portApresSSL(const QString& port, bool ssl, const QString& portClair, const QString& portSecurise);

void testLecture(EditionParametres& e);
void testEnvoi(EditionParametres& e);
void insererLogo(EditionParametres& e);
// The tag a logo address adds to the signature (the address quoted).
QString baliseLogo(const QString& adresse);
void ouvrirListeModeles(EditionParametres& e, int ligne);
void choisirCouleurCV(EditionParametres& e);
void testModem(EditionParametres& e);
void testNumeroteur(EditionParametres& e);

}
