#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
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
        t.replace(QString::fromLatin1(token), ctx.plain(s.setting(QString::fromLatin1(key))));
    };
    setting("#monnom#", "MonNom");
    setting("#monprenom#", "MonPrenom");
    t.replace(u"#monnomutilisateur#", ctx.plain(s.Utilisateur));
    // The signature is HTML by design.
    t.replace(u"#masignature#", crlfToBr(s.setting(QStringLiteral("MaSignature"))));
    setting("#masociete#", "RaisonSociale");
    setting("#monadresse1#", "Adresse1");
    setting("#monadresse2#", "Adresse2");
    setting("#moncp#", "CP");
    setting("#maville#", "Ville");
    setting("#monemail#", "MonEmail");
    setting("#monsiret#", "Siret");
    t.replace(u"#monsiren#", ctx.plain(s.setting(QStringLiteral("Siret")).left(9)));
    setting("#monnaf#", "Naf");
    setting("#montelephone#", "Telephone");
    setting("#monfax#", "Fax");
    setting("#Detail#", "Detail");
    setting("#rib#", "Rib");
    setting("#monsiteweb#", "SiteWeb");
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
