#pragma once
#include <QList>
#include <QString>

#include "shared/Outcome.h"

// The SMTP sender (EvoyerSMTP): the HTML body becomes a MIME message (text and HTML parts,
// local pictures embedded), completed with subject, sender, recipients, attachments and
// the priority and receipt headers, and sent through the user's SMTP server: SSL on, TLS
// is required (STARTTLS on ports 25 and 587, implicit TLS elsewhere); off, STARTTLS when
// the server offers it; certificates always verified (system store plus the setting
// "CertificatsAC"); a login unless CDOAuth is 0 (SMTP login, else the POP3 one). While the
// settings window is shown, its fields are the settings and its trace box follows the
// steps. A server "127.0.0.1" is a local tunnel (shared/TunnelLocal.h): the real server is
// read once from "stunnel/stunnel.conf" of the program folder and becomes the settings;
// without a configuration for the port the send fails with the reason, nothing tried.
//
// A message the server accepted counts as sent even when the goodbye fails afterwards
// (that failure is still shown and logged): sending it again would deliver it twice.
namespace orv {

bool EvoyerSMTP(const QString& emetteur, const QString& destinataires, const QString& sujet,
                const QString& corpsHtml, const QString& piecesJointes, const QString& copies,
                const QString& copiesCachees, bool hautePriorite, qint16 reserve1, qint16 reserve2,
                bool accuseReception, bool avisLecture);

// The settings' send test: one message through the SMTP account as the settings hold it,
// whatever the send mode, since only a server's acceptance proves those settings. Sent
// means accepted by the server; otherwise the reason (raisonEchecEnvoi) is the message.
Outcome TesterEnvoiSMTP(const QString& emetteur, const QString& destinataire, const QString& sujet,
                        const QString& corpsHtml);

// One recipient as read from a recipient text.
struct DestinataireEmail {
    QString nom;
    QString adresse;
};
// One recipient text: "Nom<adresse>" (name before "<", address up to ">"), or a bare
// address whose name is, with `nomAvantArobase`, the text before its "@" (else empty).
DestinataireEmail lireDestinataire(const QString& texte, bool nomAvantArobase);
// A recipient field: items separated by ";" or ","; an item of several bare addresses
// separated by spaces (what a "," becomes in the To text) gives each of them. With
// `nomAvantArobase` a field of one item names its bare address by the text before "@".
QList<DestinataireEmail> lireDestinataires(const QString& texte, bool nomAvantArobase);

}
