#pragma once

namespace orv {

// The alerts a user gets without asking, shown in the alert popup (FormPopupMail):
// - a mail alert for each message of the last 48 hours filed under the user's addresses
//   (adressesReception: "MonEmail", the firm's "EmailSociete", the POP3 login), when
//   "AlerteTousMails" is ticked: the user's own mail (her address's or the login's), the
//   firm's mail for a user holding right 12, and the mail of the
//   watched senders "EmailConnu1" to "EmailConnu4" whose box "Alerte1" to "Alerte4" is
//   ticked; each message is alerted once per user (its column VU records who saw it);
// - reminders of the user's scheduled events, when "AlerteActions" is ticked: " Dans n
//   minutes" (the minutes left) from 15 to 1 minute before the event, " Immédiat" from 1
//   minute before to 30 minutes after it; each kind once per event and due time for the
//   person, whichever of her copies of the program sees it first (RappelsDonnes.h).
// Alerts that come while the popup is visible are queued in it. When mail alerts left the
// popup visible, reminders wait for the next check; otherwise the check returns once the
// user has closed the popup, letting window events run meanwhile.
void VerifierAlertes();

}
