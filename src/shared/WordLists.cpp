/*
 * Holds the fixed vocabularies used to recognise first names, mail providers, dates, gender, job
 * titles and civilities in text, and hands them out as read-only views. The arrays are private to
 * this file and live for the whole run, so callers can keep a view without copying it. Only the
 * provider list can be replaced, by a setting that FAI() looks up first. The month, weekday,
 * gender and job-title lists hold upper-case words without accents, so a text must be brought to
 * that form before it is compared with them.
 */
#include "shared/WordLists.h"

#include "shared/ProgramState.h"
#include "shared/settings/KeysReception.h"

namespace orv {

namespace {

// Kept in ascending ordinal order: the first-name test walks it in steps of ten.
constexpr QStringView kPrenoms[] = {
    u"AARON", u"ABDEL", u"ADAM", u"ADELINE", u"ADRIAN", u"ADRIANA", u"ADRIEN", u"AGATHE",
    u"AGNES", u"AHMED", u"AICHA", u"ALAIN", u"ALAN", u"ALBANE", u"ALBERTO", u"ALEJANDRA",
    u"ALEJANDRO", u"ALEXANDER", u"ALEXANDRA", u"ALEXANDRE", u"ALEXANDRU", u"ALEXIS", u"ALFONSO",
    u"ALFREDO", u"ALICE", u"ALINE", u"ALVARO", u"AMANDA", u"AMANDINE", u"AMELIE", u"AMINA",
    u"AMY", u"ANA", u"ANAIS", u"ANDRE", u"ANDREW", u"ANGEL", u"ANN", u"ANNA", u"ANNE",
    u"ANNICK", u"ANNIE", u"ANTHONIN", u"ANTHONY", u"ANTOINE", u"ANTONIO", u"ARIANE", u"ARMANDO",
    u"ARNAUD", u"ARTHUR", u"ARTURO", u"ASHLEY", u"ASTRID", u"AUDE", u"AUDREY", u"AUGUSTIN",
    u"AURELIE", u"AURELIEN", u"AURORE", u"AXEL", u"AXELLE", u"BARBARA", u"BASTIEN", u"BEATRICE",
    u"BENEDICTE", u"BENJAMIN", u"BENOIT", u"BENOÎT", u"BERNARD", u"BERTRAND", u"BETTY", u"BILL",
    u"BOB", u"BORIS", u"BRANDON", u"BRENDA", u"BRIAN", u"BRIGITTE", u"BRUCE", u"BRUNO",
    u"CAMILLE", u"CARINE", u"CARL", u"CARLOS", u"CARMEN", u"CAROL", u"CAROLE", u"CAROLINA",
    u"CAROLINE", u"CAROLYN", u"CATHERINE", u"CECILE", u"CECILIA", u"CEDRIC", u"CELINE",
    u"CESAR", u"CHARLES", u"CHARLOTTE", u"CHLOE", u"CHRIS", u"CHRISTELLE", u"CHRISTIAN",
    u"CHRISTIANE", u"CHRISTINA", u"CHRISTINE", u"CHRISTOPHE", u"CHRISTOPHER", u"CINDY",
    u"CLAIRE", u"CLARA", u"CLAUDE", u"CLAUDIA", u"CLEMENCE", u"CLEMENT", u"COLETTE",
    u"CONSTANTIN", u"CORALIE", u"CORINNE", u"CRAIG", u"CYNTHIA", u"CYRIL", u"CYRILLE",
    u"DAMIEN", u"DANIEL", u"DANIELLE", u"DAVID", u"DEBORAH", u"DEBRA", u"DELPHINE", u"DENIS",
    u"DENNIS", u"DIANA", u"DIANE", u"DIDIER", u"DIMITRI", u"DOLORES", u"DOMINIQUE", u"DON",
    u"DONALD", u"DONNA", u"DORA", u"DOROTHY", u"DOUGLAS", u"DUMITRU", u"DYLAN", u"EDDY",
    u"EDGAR", u"EDITH", u"EDOUARD", u"EDUARDO", u"EDWARD", u"ELISABETH", u"ELISE", u"ELIZABETH",
    u"ELODIE", u"EMILIE", u"EMILY", u"EMMA", u"EMMANUEL", u"ENRIQUE", u"ENZO", u"ERIC", u"ERIK",
    u"ERNESTO", u"ERWAN", u"ESTELLE", u"ETIENNE", u"EUGENE", u"EVA", u"EVELYN", u"EVELYNE",
    u"FABIEN", u"FABIENNE", u"FABRICE", u"FANNY", u"FATIMA", u"FERNANDO", u"FLOREA",
    u"FLORENCE", u"FLORENT", u"FLORIAN", u"FLORIANE", u"FRANCINE", u"FRANCISCO", u"FRANCK",
    u"FRANCOIS", u"FRANCOIS-XAVIER", u"FRANCOISE", u"FRANK", u"FRANÇOIS", u"FRANÇOISE", u"FRED",
    u"FREDERIC", u"FREDERICK", u"FREDERIQUE", u"GABRIEL", u"GABRIELA", u"GABRIELLE", u"GAEL",
    u"GAETAN", u"GAETANE", u"GARY", u"GENEVIEVE", u"GEOFFROY", u"GEORGE", u"GEORGES", u"GERALD",
    u"GERALDINE", u"GERARDO", u"GERMAINE", u"GHEORGHE", u"GILBERTO", u"GILLES", u"GINETTE",
    u"GISELE", u"GLORIA", u"GREGOIRE", u"GREGORY", u"GUADALUPE", u"GUILLAUME", u"GUILLERMO",
    u"GUY", u"GWENAELLE", u"HAROLD", u"HARRY", u"HECTOR", u"HELEN", u"HELENE", u"HENRY",
    u"HERVE", u"HONG", u"HORTENSE", u"HUBERT", u"HUGO", u"HUGUES", u"HUGUETTE", u"HUMBERTO",
    u"IGNACIO", u"ILIE", u"INES", u"INGRID", u"IOAN", u"ION", u"IONEL", u"IRENE", u"ISABELLE",
    u"JACK", u"JACQUELINE", u"JACQUES", u"JADE", u"JAIME", u"JAMES", u"JANET", u"JANICE",
    u"JASON", u"JAVIER", u"JEAN", u"JEAN-JACQUES", u"JEAN-LOUIS", u"JEAN-MARC", u"JEAN-YVES",
    u"JEANNE", u"JEANNINE", u"JEFFREY", u"JENNIFER", u"JEREMY", u"JEROME", u"JERRY", u"JERÔME",
    u"JESSICA", u"JESUS", u"JOCELYNE", u"JOE", u"JOEL", u"JOELLE", u"JOHANN", u"JOHANNE",
    u"JOHN", u"JONATHAN", u"JORDAN", u"JORGE", u"JOSE", u"JOSEPH", u"JOSHUA", u"JOSÉ", u"JUAN",
    u"JUDITH", u"JULIA", u"JULIE", u"JULIEN", u"JULIETTE", u"JULIO", u"KAREN", u"KARIM",
    u"KARIMA", u"KARIN", u"KARINE", u"KATHERINE", u"KATHLEEN", u"KATHRYN", u"KATHY", u"KEITH",
    u"KELLY", u"KENNETH", u"KENZA", u"KEVIN", u"KILLIAN", u"LAETITIA", u"LARRY", u"LAURA",
    u"LAURE", u"LAURENCE", u"LAURENT", u"LAURIE", u"LAWRENCE", u"LEA", u"LEILA", u"LESLIE",
    u"LETICIA", u"LILY", u"LINDA", u"LINE", u"LIONEL", u"LISA", u"LISE", u"LOUIS", u"LOUISE",
    u"LOUNA", u"LOÏC", u"LUC", u"LUCAS", u"LUCIE", u"LUDOVIC", u"LUIS", u"MADELEINE", u"MANON",
    u"MANUEL", u"MARC", u"MARGARET", u"MARGARITA", u"MARGAUX", u"MARGUERITE", u"MARIA",
    u"MARIANNE", u"MARIE", u"MARIE-ROSE", u"MARIELLE", u"MARIN", u"MARIO", u"MARION",
    u"MARJORIE", u"MARK", u"MARTHA", u"MARTIN", u"MARY", u"MARYSE", u"MATHIEU", u"MATHILDE",
    u"MATTEO", u"MATTHEW", u"MATTHIEU", u"MAUD", u"MAUDE", u"MAXIME", u"MAXIMILIEN", u"MEGANE",
    u"MEHDI", u"MELANIE", u"MELISSA", u"MELVIN", u"MICHAEL", u"MICHEL", u"MICHELLE", u"MICKAEL",
    u"MIGUEL", u"MIHAI", u"MINH", u"MOHAMED", u"MOHAMMAD", u"MOHAMMED", u"MONICA", u"MONIQUE",
    u"MORGAN", u"MORGANE", u"MURIEL", u"MURIELLE", u"MYRIAM", u"NABIL", u"NADIA", u"NADINE",
    u"NANCY", u"NATHALIE", u"NATHAN", u"NELLY", u"NICOLAE", u"NICOLAS", u"NICOLE", u"NOAH",
    u"NOEMIE", u"NORA", u"NORMA", u"OCEANE", u"ODILE", u"OLGA", u"OLIVIER", u"OSCAR", u"PABLO",
    u"PAMELA", u"PASCAL", u"PASCALE", u"PATRICE", u"PATRICIA", u"PATRICK", u"PAUL", u"PAULA",
    u"PAULINE", u"PAULO", u"PEDRO", u"PEGGY", u"PETER", u"PETRU", u"PHILIP", u"PHILIPPE",
    u"PHILLIP", u"PIERRE", u"PIERRETTE", u"PIERRIC", u"QUENTIN", u"QUITTERIE", u"RACHEL",
    u"RAFAEL", u"RALPH", u"RAMON", u"RAUL", u"RAVI", u"RAYAN", u"RAYMOND", u"REBECCA", u"REGIS",
    u"REMI", u"RENAUD", u"RENE", u"RICARDO", u"RICHARD", u"RITA", u"ROBERT", u"ROBERTA",
    u"ROBERTO", u"RODRIGO", u"ROGER", u"ROLAND", u"ROMAIN", u"RONALD", u"ROSA", u"ROSE",
    u"RUBEN", u"RUSSELL", u"RUTH", u"SABINE", u"SABRINA", u"SALVADOR", u"SAMIA", u"SAMIR",
    u"SAMUEL", u"SANDRA", u"SANDRINE", u"SANJAY", u"SARA", u"SARAH", u"SCOTT", u"SEBASTIEN",
    u"SERGE", u"SERGIO", u"SEVERINE", u"SIMONE", u"SOFIA", u"SOLANGE", u"SONIA", u"SOPHIE",
    u"SRINIVAS", u"SRINIVASA", u"STACY", u"STEEVE", u"STEFAN", u"STEPHAN", u"STEPHANE",
    u"STEPHANIE", u"STEPHEN", u"STEVE", u"STEVEN", u"SUSAN", u"SUZANNE", u"SYLVAIN",
    u"SYLVIANE", u"SYLVIE", u"SYNDIE", u"TANGUY", u"TARIK", u"TERESA", u"TERRY", u"THANH",
    u"THERESE", u"THIBAULT", u"THIBAUT", u"THIERRY", u"THOMAS", u"TIFFANY", u"TIMOTHY", u"TOM",
    u"TONY", u"VALENTIN", u"VALENTINE", u"VALERIE", u"VANESSA", u"VASILE", u"VERONICA",
    u"VERONIQUE", u"VICTOR", u"VINCENT", u"VIRGINIA", u"VIRGINIE", u"WALTER", u"WAYNE", u"WEI",
    u"WENDY", u"WILLIAM", u"XAVIER", u"YANN", u"YANNICK", u"YASMINA", u"YASMINE", u"YOLANDA",
    u"YOUSSEF", u"YVES", u"YVETTE", u"YVONNE", u"ZOE",
};
// Adding or removing a name means changing this count too. The assertion does not check the order:
// in ordinal order accented capitals come after Z, so "FRANÇOIS" stands after "FRANK" and "LOÏC"
// after "LOUNA". A name put in its dictionary place instead would break the ascending order.
static_assert(std::size(kPrenoms) == 537);

// Each word framed by spaces; the double spaces are part of the text.
constexpr QStringView kFai =
    u" YAHOO YMAIL BBOX GMAIL ORANG1E WANADOO HOTMAIL NEUF FREE LYCOS  LAPOSTE TELE2 MSN AOL LIVE"
    u" MAGIC LOCALHOST  NUMERICABLE ALICEADSL  CLUB INTERNET VOILA LIBERTYSURF SFR SKYNET CEGETEL"
    u" BLUEWIN GMX GOOGLEMAIL NOOS ";

// The position gives the month: "MARS" is at index 2, so month 3 is index + 1. "FEVRIER", "AOUT"
// and "DECEMBRE" have no accent, so "Février" equals no entry until it is upper-cased and stripped
// of its accent.
constexpr QStringView kFrenchMonths[] = {u"JANVIER", u"FEVRIER", u"MARS", u"AVRIL",
                                         u"MAI", u"JUIN", u"JUILLET", u"AOUT",
                                         u"SEPTEMBRE", u"OCTOBRE", u"NOVEMBRE", u"DECEMBRE"};
// Same order as the French months, so one index names the same month in both tables: index 7 is
// "AOUT" and "AUGUST".
constexpr QStringView kEnglishMonths[] = {u"JANUARY", u"FEBRUARY", u"MARCH", u"APRIL",
                                          u"MAY", u"JUNE", u"JULY", u"AUGUST",
                                          u"SEPTEMBER", u"OCTOBER", u"NOVEMBER", u"DECEMBER"};
// The week starts on Sunday here, while QDate::dayOfWeek() counts Monday as 1 and Sunday as 7. The
// remainder by 7 turns one into the other: Sunday 7 gives index 0, Saturday 6 gives index 6.
constexpr QStringView kWeekdays[] = {u"DIMANCHE", u"LUNDI", u"MARDI", u"MERCREDI",
                                     u"JEUDI", u"VENDREDI", u"SAMEDI"};

// Names that the endings below would miss or take for a man's: "GLADYS" has none of the female
// endings, "KAREN" ends in the male N and "ESTHER" in the male R. The list is one string, and
// adjacent literals are joined with nothing between them, so each continued piece starts with a
// space; without it "SOLENE" and "EMILY" would fuse into one word.
constexpr QStringView kFemaleFirstNames =
    u"MONIQUE FABIENNE GLADYS VERONIQUE CATHY ELISABETH CLARISSE PASCALE MURIEL ROXANE KETTY KATE"
    u" KATTY JENNIFER EVE MYLENE CLAIRE JUDITH AGATHE LAURE INGRID AURORE MARION SOLENE"
    // English first names French parents give, whose endings read as a man's.
    u" EMILY LILY AMY ASHLEY KIMBERLY SHIRLEY BEVERLY STACY TRACY LUCY DAISY WENDY MANDY CINDY"
    u" KAREN HELEN CAROLYN EVELYN JOCELYN KATHRYN SUSAN MEGAN ALISON ALLISON CARMEN GWEN"
    u" ESTHER ABIGAIL RACHEL ISABEL MAUD ASTRID JADE AUDREY LINDSEY KELSEY ";
// The length of an ending decides which names it takes: "LICE" fits "ALICE" but leaves "FABRICE"
// and "PATRICE" out. Some endings still fit men's names, such as IAM for "WILLIAM", NCE for
// "MAXENCE" and ANE for "STEPHANE"; those names are listed in kMaleNames, so a new ending here may
// call for new names there.
constexpr QStringView kFemaleEndings[] = {
    u"A", u"TTE", u"LLE", u"ELE", u"IAM", u"LLY", u"ICTE", u"NES", u"OE", u"AIS", u"AH",
    u"EE", u"NCE", u"IE", u"ILE", u"LICE", u"ILDE", u"NNY", u"ISE", u"INE", u"NNE", u"ENE",
    u"ANE", u"LYS"};
// The two long endings overlap the female ones: "ANTOINE" ends in both OINE and INE, "ETIENNE" in
// both ENNE and NNE. The answer for such names therefore depends on which table is asked first.
// "FABIENNE" also ends in ENNE, and is covered by its entry in kFemaleFirstNames. C, N and R end
// no female ending, so they cannot clash.
constexpr QStringView kMaleEndings[] = {u"C", u"N", u"R", u"OINE", u"ENNE"};
// Hélène, Irène, Solène end as René and Eugène do; Diane, Océane and Morgane as Stéphane,
// Sofiane and Slimane do.
constexpr QStringView kMaleNames[] = {u"WILLIAM", u"MAXENCE", u"RENE",    u"EUGENE", u"STEPHANE",
                                      u"SOFIANE", u"SOUFIANE", u"SLIMANE", u"RAYANE"};

// A space stands at both ends of the list, so a word put between two spaces is matched whole: "
// VALEUR " is found, " VAL " is not.
constexpr QStringView kJobTitleFirstWords =
    u" ACTEUR ASSURANCE BAPTISTE COLLABORATEUR CONSOMMATEUR INTERLOCUTEUR RIGUEUR SOCIAL SORTANT"
    u" TABLEUR VALEUR VENTE ";
// Mostly word endings, to be looked for inside a text. The trailing space ties a marker to the end
// of a word: "EUR " is in "VENDEUR " but not in "EUROPE ", and the last word of a text matches
// only if a space follows it. It also makes the feminine a separate entry, since "CHARGEE " does
// not contain "CHARGE ". "DESIGNER" and "SECRETAIRE" have no such space and so match their plurals
// as well.
constexpr QStringView kJobTitleMarkers[] = {
    u"TRICE ", u"EUR ", u"NNAIRE ", u"ISTE ", u"ICIEN ", u"ICIENNE ", u"TANT ", u"TANTE ",
    u"TRUCTOR ", u"STAGIAIRE ", u"NEER ", u"LYSTE ", u"CHEF ", u"DESIGNER", u"CHARGE ",
    u"CHARGEE ", u"AGENT ", u" H F ", u"DIRECTOR ", u"CHIEF ", u"COMIS ", u"SPECIALIST ",
    u"MANAGER ", u"COMMERCIAL ", u"RESPONSABLE ", u"INGENIEUR ", u"DELEGUE ", u"DELEGUEE ",
    u"TECTE ", u"SECRETAIRE"};
// Many of these words contain a marker without being a title: "MONSIEUR " holds "EUR ",
// "QUESTIONNAIRE " holds "NNAIRE ". The spaces matter: " LEUR " with both leaves "CONTROLEUR "
// alone, and " TANT " leaves "CONSULTANT " alone, while either would be hit without the leading
// space. Entries with no space match inside longer words too, so "SERVEUR" also covers "SERVEURS".
constexpr QStringView kJobTitleExclusions[] = {
    u"RAPPORTEUR", u"MONSIEUR", u"BTS", u"ECOLE", u" LEUR ", u"EDITEUR", u"EMPLOYEUR",
    u" ETANT ", u"ROUTEUR", u"COMMUTATEUR", u"SERVER", u"DUT", u" TANT ", u"BAC ", u"RESTANT ",
    u"FOURNISSEUR", u"EXISTANT", u"MOTEUR ", u"VISITEUR ", u"INDICATEUR ", u"SUPERIEUR",
    u"CONSTANTE", u"RUE ", u"ORDINATEUR", u"ASSEMBLEUR", u"PERMETTANT", u"DIPLOME",
    u"FORMATION", u"SERVEUR", u"SECTEUR", u"PASTEUR", u"REPONDEUR", u"QUESTIONNAIRE",
    u"UTILISATEUR"};

// Occupations whose names carry none of the markers, and the feminine forms the markers
// miss ("INFIRMIERE", "COMMERCIALE", "VENDEUSE"): whole words of the search form, in
// ascending ordinal order. Trades that are also common surnames (BOULANGER, BOUCHER,
// CHARPENTIER, MEUNIER) stay out, or a name line would read as a title.
constexpr QStringView kJobTitleWords[] = {
    u"ACHETEUSE", u"AGENTE", u"AMBULANCIER", u"AMBULANCIERE", u"APPRENTI", u"APPRENTIE",
    u"ATTACHE", u"ATTACHEE", u"AUXILIAIRE", u"AVOCAT", u"AVOCATE", u"BIBLIOTHECAIRE", u"BOULANGERE", u"CAISSIER",
    u"CAISSIERE", u"CHAUFFEUSE", u"CHEFFE", u"CHERCHEUSE", u"COIFFEUSE", u"COMEDIEN", u"COMEDIENNE",
    u"COMMERCIALE", u"COMPTABLE", u"CONCIERGE", u"CONSEILLER", u"CONSEILLERE", u"CONTROLEUSE",
    u"COUTURIERE", u"CUISINIER", u"CUISINIERE", u"DEVELOPPEUSE", u"DOCTEURE", u"EMPLOYE",
    u"EMPLOYEE", u"ENSEIGNANT", u"ENSEIGNANTE", u"ERGOTHERAPEUTE", u"GARDIEN", u"GARDIENNE", u"HOTESSE", u"INFIRMIER",
    u"INFIRMIERE", u"INGENIEURE", u"INTERPRETE", u"JARDINIER", u"JARDINIERE", u"KINESITHERAPEUTE",
    u"LIVREUSE", u"MACON", u"MAGASINIER", u"MAGASINIERE", u"MEDECIN", u"MENUISIER", u"NOTAIRE", u"NOURRICE",
    u"OFFICIER", u"OSTEOPATHE", u"OUVRIER", u"OUVRIERE", u"PATISSIER", u"PATISSIERE", u"PEINTRE", u"PHARMACIEN",
    u"PHARMACIENNE", u"PLOMBIER", u"PODOLOGUE", u"POLICIER", u"POLICIERE", u"PROFESSEURE",
    u"PSYCHOLOGUE", u"SERVEUSE", u"SOIGNANT", u"SOIGNANTE", u"SOPHROLOGUE", u"VENDEUSE",
    u"VETERINAIRE"};
// Titles of two words, each with a space before and after.
constexpr QStringView kJobTitlePhrases[] = {u" SAGE FEMME "};
// First names that end like a title: a name line "Béatrice LACROIX" is no title.
constexpr QStringView kJobTitleFirstNames[] = {u" BEATRICE ", u" PATRICE ", u" BAPTISTE "};

using wordlists::TextPair;

// The keys are upper-case and have no full stop, so "M." must lose its own first. They need
// comparing whole: "M" comes first and also begins "MR", "MME", "MLE", "MLLE" and "ME", so a
// prefix test would turn "MME" into "Monsieur".
constexpr TextPair kCivilitiesLong[] = {
    {u"M", u"Monsieur"},        {u"MR", u"Monsieur"},     {u"MME", u"Madame"},
    {u"MLE", u"Mademoiselle"},  {u"MLLE", u"Mademoiselle"}, {u"ME", u"Maître"},
    {u"DR", u"Docteur"},        {u"CDT", u"Commandant"},  {u"SGT", u"Sergeant"},
    {u"PDT", u"Président"}};
// The keys are the full words in upper case without accents: "Maître" from the long table must
// become "MAITRE" to give "Me". "Commandant", "Sergeant" and "Président" have no short form here,
// so a lookup can fail for a title the long table produced.
constexpr TextPair kCivilitiesShort[] = {
    {u"MONSIEUR", u"M."}, {u"MADAME", u"Mme"}, {u"MADEMOISELLE", u"Mlle"},
    {u"MAITRE", u"Me"},   {u"DOCTEUR", u"Dr"}};

// The labels keep their case, accents and slashes, and the colours are six hexadecimal digits
// without a "#". Compare labels whole: "Rendez-vous / Entretien" also begins "Rendez-vous /
// Entretien Client", and a prefix test in table order would give the client meeting 009000 instead
// of A604DE.
constexpr TextPair kActionTypeColours[] = {
    {u"Contact téléphonique", u"3355CC"},
    {u"Contact E-mail", u"3355CC"},
    {u"Réunion", u"009000"},
    {u"Rendez-vous / Entretien", u"009000"},
    {u"Bon de commande / Devis", u"900000"},
    {u"Facturation / Règlement", u"900000"},
    {u"Rendez-vous / Entretien Client", u"A604DE"},
    {u"Avis positif", u"00C000"},
    {u"Avis négatif", u"C00000"}};

}

// The 537 names make 53 full tens and 7 left over, so a walk in steps of ten ends on a short step.
std::span<const QStringView> Prenoms()
{
    return kPrenoms;
}

QString FAI()
{
    const auto& s = state();
    // The test is on the presence of the setting, not on its content: the built-in list serves
    // only when no setting exists.
    if (s.hasSetting(keys::FAI))
        return readSetting(keys::FAI);
    // The text is copied from the constant once, on the first call that needs it; later calls
    // return a QString sharing the same characters.
    static const QString builtIn = wordlists::faiBuiltIn().toString();
    return builtIn;
}

namespace wordlists {

// Gives the built-in providers whatever the setting says; FAI() gives the list in force.
QStringView faiBuiltIn() { return kFai; }
std::span<const QStringView> frenchMonths() { return kFrenchMonths; }
std::span<const QStringView> englishMonths() { return kEnglishMonths; }
std::span<const QStringView> weekdays() { return kWeekdays; }
QStringView femaleFirstNames() { return kFemaleFirstNames; }
std::span<const QStringView> femaleEndings() { return kFemaleEndings; }
std::span<const QStringView> maleEndings() { return kMaleEndings; }
std::span<const QStringView> maleNames() { return kMaleNames; }
QStringView jobTitleFirstWords() { return kJobTitleFirstWords; }
std::span<const QStringView> jobTitleMarkers() { return kJobTitleMarkers; }
std::span<const QStringView> jobTitleExclusions() { return kJobTitleExclusions; }
// Nothing checks the ascending order of these words at compile time, so a word added out of place
// could be missed by a search that relies on it.
std::span<const QStringView> jobTitleWords() { return kJobTitleWords; }
std::span<const QStringView> jobTitlePhrases() { return kJobTitlePhrases; }
std::span<const QStringView> jobTitleFirstNames() { return kJobTitleFirstNames; }
std::span<const TextPair> civilitiesLong() { return kCivilitiesLong; }
std::span<const TextPair> civilitiesShort() { return kCivilitiesShort; }
std::span<const TextPair> actionTypeColours() { return kActionTypeColours; }

}

}
