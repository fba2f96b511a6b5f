#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/SettingKeys.h"
#include "templates/StepSupport.h"

namespace orv {

void mergeSender(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    t.replace(u"#Prénom#", u"#Prenom#");
    if (!t.containsExact(u"#"))
        return;
    const ProgramState& s = state();
    auto setting = [&](const char* token, const char* key) {
        t.replace(QString::fromLatin1(token), ctx.plain(s.setting(key)));
    };
    setting("#monnom#", keys::MonNom);
    setting("#monprenom#", keys::MonPrenom);
    t.replace(u"#monnomutilisateur#", ctx.plain(s.Utilisateur));
    // The signature is HTML by design.
    t.replace(u"#masignature#", crlfToBr(s.setting(keys::MaSignature)));
    setting("#masociete#", keys::RaisonSociale);
    setting("#monadresse1#", keys::Adresse1);
    setting("#monadresse2#", keys::Adresse2);
    setting("#moncp#", keys::CP);
    setting("#maville#", keys::Ville);
    setting("#monemail#", keys::MonEmail);
    setting("#monsiret#", keys::Siret);
    t.replace(u"#monsiren#", ctx.plain(s.setting(keys::Siret).left(9)));
    setting("#monnaf#", keys::Naf);
    setting("#montelephone#", keys::Telephone);
    setting("#monfax#", keys::Fax);
    setting("#Detail#", keys::Detail);
    setting("#rib#", keys::Rib);
    setting("#monsiteweb#", keys::SiteWeb);
    const QDate today = Clock::today();
    t.replace(u"#datelong#", longDateText(today));
    t.replace(u"#date#", shortDateText(today));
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
    if (t.text().startsWith(QLatin1String("%PDF"))) {
        t.remove(u"&nbsp");
        t.replace(u"<br>", u" - ");
    }
}

}
