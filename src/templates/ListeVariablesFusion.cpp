/*
 * Builds the list of merge tokens and answers questions about it: whether a token belongs to it,
 * whether it is the addressee's, and how to clear the tokens still standing in a text. The list is
 * made once, on first use, from the fixed template and the candidate's variables; tokenForms then
 * splits it into plain and entity forms and groups their folded copies by the character after the
 * "#". Both jetonDeLaListe and FinishMerge look up that grouping, while jetonDestinataire works on
 * a stretch of the fixed template, so the order of the template matters.
 */
#include "templates/ListeVariablesFusion.h"

#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "templates/MergeText.h"
#include "templates/VariablesCandidat.h"

#include <QHash>
#include <QSet>

#include <exception>

namespace orv {

namespace {

// Groups: page break; date and user; company and contact; own company and user; the
// candidate's variables (their own list, put in place of "#-candidat-#|"); event; vacancy;
// vacancy's company; vacancy's contact; finance document; finance lines; dictionary families.
constexpr char16_t kModeleListe[] =
    u"#-SautDePage-#|"
    u"#monnomutilisateur#|#date#|#datelong#|"
    u"#raisonsociale#|#titrecourt#|#titre#|#titrelong#|#nom#|#nommaj#|#prenom#|#fonction#|"
    u"#adresse1#|#adresse2#|#cp#|#ville#|#pays#|#email#|#mailto#|#telephone#|#mobile#|"
    u"#siteweb#|#siren#|#siret#|#ape#|#ca#|#dateclient#|#effectif#|#fax#|#maisonmere#|"
    u"#nomcontact#|#statutjuridique#|#free1#|#free2#|#free3#|#free4#|#free5#|#free6#|"
    u"#servicecont#|#remarquescont#|"
    u"#monnom#|#monprenom#|#masociete#|#monadresse1#|#monadresse2#|#moncp#|#maville#|"
    u"#monemail#|#masignature#|#monsiret#|#monsiren#|#monnaf#|#montelephone#|#monfax#|"
    u"#monsiteweb#|"
    u"#-candidat-#|"
    u"#JourJ#|#Heure#|#TypedAction#|#TexteAction#|#DateDeb#|#DateFin#|#Duree#|"
    u"#TypeContrat#|#Nature#|#Lieu#|#Cout#|"
    u"#ReferenceAO#|#RaisonSocialeAO#|#FonctionAO#|#TypeContratAO#|#TypeAO#|#EtatAO#|"
    u"#DateCreationAO#|#DateLimiteAO#|#tarifAO#|#LieuAO#|#DatedebutAO#|#DureeAO#|"
    u"#HorairesAO#|#NiveauEtudeAO#|#DiplomeAO#|#DomaineAO#|#CompetencesAO#|"
    u"#TexteOriginalAO#|#CandidatsAO#|#RemarquesAO#|#UtilisateurAO#|"
    u"#raisonsocialeAO#|#sitewebAO#|#NomContactAO#|#adresse1AO#|#adresse2AO#|#cpAO#|"
    u"#villeAO#|#paysAO#|#emailAO#|#telephoneAO#|#siretAO#|#sirenAO#|#nafAO#|"
    u"#NomCAO#|#PrenomCAO#|#TitreCAO#|#TelephoneCAO#|#MobileCAO#|#EmailCAO#|#FonctionCAO#|"
    u"#ServiceCAO#|"
    u"#TypeDocument#|#TotalHT#|#TotalTTC#|#Pourcentage#|#Conditions#|#MontantRegle#|"
    u"#ModeReglement#|#DateReglement#|#DateCreation#|#Reference#|#Ref#|#Numero#|#Objet#|"
    u"#Etat#|#Devise#|"
    u"#Article1#|#Montant1#|#Quantite1#|#PUHT1#|#TVA1#|#TTC1#|"
    u"#Article2#|#Montant2#|#Quantite2#|#PUHT2#|#TVA2#|#TTC2#|"
    u"#Article3#|#Montant3#|#Quantite3#|#PUHT3#|#TVA3#|#TTC3#|"
    u"#Article4#|#Montant4#|#Quantite4#|#PUHT4#|#TVA4#|#TTC4#|"
    u"#Article5#|#Montant5#|#Quantite5#|#PUHT5#|#TVA5#|#TTC5#|"
    u"#Article6#|#Montant6#|#Quantite6#|#PUHT6#|#TVA6#|#TTC6#|"
    u"#Article7#|#Montant7#|#Quantite7#|#PUHT7#|#TVA7#|#TTC7#|"
    u"#Certifications#|#Compétencesbasesdedonnées#|#Compétencesjuridiques#|"
    u"#Compétenceslangages#|#Compétencesmanagement#|#Compétencesméthodes#|"
    u"#CompétencesOutils#|#Compétencesréseau#|#Compétencessystème#|#Comptesdivers#|"
    u"#ComptesMédia#|#ComptesPublics#|#Diplômesetbrevets#|#Dispositionsdiverses#|"
    u"#Domainesdecompétences#|#Domainesfonctionnels#|#Domainessectoriels#|"
    u"#Écolesetuniversités#|#Fiabilitéd'intégration#|#Fonctions#|"
    u"#Formationscomplémentaires#|#IntégrationdesCV#|#Langues#|#Loisirs#|#Métiers#|"
    u"#Niveauanglais#|#Niveaulangue#|#ObsolescencedesCV#|#Originedelacandidature#|"
    u"#Outils#|#Qualitéshumaines#|#Secteur#|#Situationfamiliale#|#Sociétés#|"
    u"#Sociétésassurances#|#Sociétésbanque#|#Sociétésdel'énergie#|"
    u"#Sociétésdeserviceinformatique#|#Sociétésdetélécommunication#|"
    u"#Sociétésdistribution#|#Sociétésetorgnismespubliques#|"
    u"#Sociétésimmobilier,construction#|#Sociétésindustriealimentaire#|"
    u"#Sociétésindustrielles#|#Sociétésmédia#|#Sociétésmutuelles#|#Sociétéstransports#|";

// tokens and entityForms run in parallel: the same index gives both forms of one token, as
// FinishMerge expects. byFollower mixes the two forms, since a search only needs to know that one
// of them fits.
struct TokenForms {
    QStringList tokens;
    QStringList entityForms;  // the entity form of each token
    // Both forms folded to small letters, by the folded character after their "#".
    QHash<char16_t, QStringList> byFollower;
};

// Folds one UTF-16 unit at a time with MergeText's own rule, so the length stays the same and the
// keys agree with what MergeText::foldedAfter returns.
QString folded(const QString& token)
{
    QString f = token;
    for (QChar& c : f)
        c = QChar(MergeText::foldForSearch(c.unicode()));
    return f;
}

const TokenForms& tokenForms()
{
    static const TokenForms forms = [] {
        TokenForms f;
        for (const QString& piece : ListeVariablesFusion().toString().split(u'|')) {
            // The empty piece after the last "|" has no "#" and is dropped here.
            const qsizetype hash = piece.indexOf(u'#');
            if (hash < 0)
                continue;
            f.tokens.append(piece.mid(hash));
            f.entityForms.append(EncoderEntites(f.tokens.last()));
            for (const QString& form : {f.tokens.last(), f.entityForms.last()}) {
                const QString low = folded(form);
                // The second character is the key, so a token of the list needs at least one
                // character after its first "#". "#Ville#" is kept as "#ville#" under "v".
                f.byFollower[low[1].unicode()].append(low);
            }
        }
        return f;
    }();
    return forms;
}

}

QStringView ListeVariablesFusion()
{
    static const QString liste = [] {
        QString candidat;
        for (const VariableCandidat& v : variablesCandidat())
            if (!v.jetonFusion.isEmpty())
                candidat += v.jetonFusion + u'|';
        // The size less one leaves out the array's closing zero. The placeholder is replaced
        // together with its "|" because each candidate token brings its own; with no such token it
        // vanishes without leaving an empty piece.
        return QString::fromUtf16(kModeleListe, std::size(kModeleListe) - 1).replace(QStringLiteral("#-candidat-#|"), candidat);
    }();
    // The view points into a static string, so it stays valid after the return.
    return liste;
}

const QStringList& mergeTokens() { return tokenForms().tokens; }

bool jetonDeLaListe(QStringView token)
{
    // The shortest token is "#x#"; refusing anything shorter also guarantees that low[1] exists
    // below.
    if (token.size() < 3 || token[0] != u'#')
        return false;
    const QString low = folded(token.toString());
    // An unknown following character gives an empty list and so false. Entity forms are accepted
    // too, as byFollower holds them.
    return tokenForms().byFollower.value(low[1].unicode()).contains(low);
}

bool jetonDestinataire(QStringView token)
{
    static const QSet<QString> jetons = [] {
        const QString liste = QString::fromUtf16(kModeleListe, std::size(kModeleListe) - 1);
        const qsizetype debut = liste.indexOf(QLatin1String("#raisonsociale#"));
        // 15 is the length of "#remarquescont#", so the stretch ends just after that token and the
        // split yields no empty piece. A token added to the template between the two markers
        // becomes an addressee's token as well; moving or renaming a marker changes the group.
        const qsizetype fin = liste.indexOf(QLatin1String("#remarquescont#")) + 15;
        QSet<QString> s;
        for (const QString& t : liste.mid(debut, fin - debut).split(u'|'))
            s.insert(folded(t));
        return s;
    }();
    return jetons.contains(folded(token.toString()));
}

QString FinishMerge(const QString& texte)
{
    MergeText text(texte);
    return FinishMerge(text);
}

QString FinishMerge(MergeText& text)
{
    const TokenForms& forms = tokenForms();
    // Most merged texts hold no token of the list any more: one look at each "#" tells.
    bool any = false;
    // signPositions writes the waiting values first, so these positions fit the text that
    // foldedAfter reads.
    for (qsizetype pos : text.signPositions()) {
        const auto it = forms.byFollower.constFind(text.foldedAfter(pos));
        if (it == forms.byFollower.constEnd())
            continue;
        for (const QString& form : *it)
            if (text.holdsFoldedAt(pos, form)) {
                // One hit is enough: the removal below goes through the whole list anyway.
                any = true;
                break;
            }
        if (any)
            break;
    }
    if (!any)
        return text.text();
    // An exception ends the removal, is logged, and the text is still returned with the tokens
    // removed up to then.
    try {
        for (qsizetype i = 0; i < forms.tokens.size(); ++i) {
            text.remove(forms.tokens[i]);
            text.remove(forms.entityForms[i]);
        }
    } catch (const std::exception& e) {
        JournaliserErreur(QStringLiteral("TraitementChaine.FinishMerge"), 5,
                          QString::fromUtf8(e.what()));
    }
    return text.text();
}

}
