/*
 * Fills the sender's own tokens and the day's date in the merge text, and offers a last pass that
 * gives leftover recipient tokens a neutral value. Both functions change ctx.texte in place. What
 * mergeClosing removes, such as "#nom#", is gone for good, so the steps that fill those tokens
 * have to run before it.
 */
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysSociete.h"
#include "templates/StepSupport.h"

namespace orv {

void mergeSender(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    // Folds the accented spelling into "#Prenom#", so later steps have one form to look for.
    t.replace(u"#Prénom#", u"#Prenom#");
    if (!t.containsExact(u"#"))
        return;
    const ProgramState& s = state();
    // Each value is read only when its token is there.
    auto setting = [&](const char16_t* token, const keys::TextKey& key) {
        t.replaceWith(QStringView(token), [&] { return ctx.plain(readSetting(key)); });
    };
    setting(u"#monnom#", keys::MonNom);
    setting(u"#monprenom#", keys::MonPrenom);
    t.replaceWith(u"#monnomutilisateur#", [&] { return ctx.plain(s.Utilisateur); });
    // The signature is HTML by design.
    t.replaceWith(u"#masignature#", [&] { return crlfToBr(readSetting(keys::MaSignature)); });
    setting(u"#masociete#", keys::RaisonSociale);
    setting(u"#monadresse1#", keys::Adresse1);
    setting(u"#monadresse2#", keys::Adresse2);
    setting(u"#moncp#", keys::CP);
    setting(u"#maville#", keys::Ville);
    setting(u"#monemail#", keys::MonEmail);
    setting(u"#monsiret#", keys::Siret);
    // The SIREN is the first nine digits of the SIRET, so it needs no setting of its own; left(9)
    // returns a shorter value whole.
    t.replaceWith(u"#monsiren#", [&] { return ctx.plain(readSetting(keys::Siret).left(9)); });
    setting(u"#monnaf#", keys::Naf);
    setting(u"#montelephone#", keys::Telephone);
    setting(u"#monfax#", keys::Fax);
    setting(u"#Detail#", keys::Detail);
    setting(u"#rib#", keys::Rib);
    setting(u"#monsiteweb#", keys::SiteWeb);
    // One reading serves both forms, so they name the same day even around midnight.
    const QDate today = Clock::today();
    t.replaceWith(u"#datelong#", [&] { return longDateText(today); });
    t.replaceWith(u"#date#", [&] { return shortDateText(today); });
}

void mergeClosing(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    t.remove(u"#nom#");
    t.remove(u"#prenom#");
    t.replace(u"#titre#", u"Madame, Monsieur");
    t.replace(u"#titrelong#", u"Madame, Monsieur");
    t.replaceExact(u"#NationaliteCV#", {});
    t.replace(u"#-SautDePage-#", u"<DIV STYLE=\"PAGE-BREAK-BEFORE: always\"></DIV>");
    t.replace(u"#date#", longDateText(Clock::today()));
    // A PDF does not render HTML, so each "<br>" becomes a visible separator.
    if (t.text().startsWith(QLatin1String("%PDF"))) {
        t.remove(u"&nbsp");
        t.replace(u"<br>", u" - ");
    }
}

}
