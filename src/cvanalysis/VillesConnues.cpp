/*
 * Tells whether a text is, as a whole, the name of one of a fixed set of towns, for a place given
 * without its postcode. The text is first brought to the search form and then looked up by
 * bisection in a sorted constant table, so the table's spelling and its order both have to agree
 * with what the lookup expects. Nothing is kept between calls.
 */
#include "cvanalysis/MotsIdentite.h"

#include "shared/TextForms.h"

#include <algorithm>

namespace orv {

namespace {

// Towns a CV names without their postcode: the prefectures, the larger French towns and
// those of the neighbouring French-speaking countries, in the search form (capitals
// without accents, hyphens and apostrophes as blanks), in ascending ordinal order.
constexpr QStringView kVillesConnues[] = {
    u"ABBEVILLE", u"AGEN", u"AIX EN PROVENCE", u"AIX LES BAINS", u"AJACCIO", u"ALBERTVILLE",
    u"ALBI", u"ALENCON", u"ALES", u"ALFORTVILLE", u"AMIENS", u"ANGERS", u"ANGLET", u"ANGOULEME",
    u"ANNECY", u"ANNEMASSE", u"ANTIBES", u"ANVERS", u"ARGENTEUIL", u"ARLES",
    u"ARMENTIERES", u"ARRAS", u"ASNIERES SUR SEINE", u"AUBAGNE", u"AUBERVILLIERS", u"AUCH",
    u"AULNAY SOUS BOIS", u"AURILLAC", u"AUXERRE", u"AVIGNON", u"BAGNEUX", u"BAGNOLET", u"BALE",
    u"BAR LE DUC", u"BASSE TERRE", u"BASTIA", u"BAYONNE", u"BEAUVAIS", u"BELFORT", u"BERGERAC",
    u"BERNE", u"BESANCON", u"BEZIERS", u"BIARRITZ", u"BLAGNAC", u"BLOIS", u"BOBIGNY", u"BONDY",
    u"BORDEAUX", u"BOULOGNE BILLANCOURT", u"BOULOGNE SUR MER", u"BOURG EN BRESSE", u"BOURGES",
    u"BREST", u"BRIVE LA GAILLARDE", u"BRON", u"BRUXELLES", u"CAEN", u"CAGNES SUR MER", u"CAHORS",
    u"CALAIS", u"CANNES", u"CARCASSONNE", u"CASTRES", u"CAYENNE", u"CERGY", u"CHALON SUR SAONE",
    u"CHALONS EN CHAMPAGNE", u"CHAMBERY", u"CHAMPIGNY SUR MARNE", u"CHARLEROI",
    u"CHARLEVILLE MEZIERES", u"CHARTRES", u"CHATEAUROUX", u"CHATELLERAULT", u"CHAUMONT",
    u"CHERBOURG EN COTENTIN", u"CHOLET", u"CLAMART", u"CLERMONT FERRAND", u"CLICHY", u"COLMAR",
    u"COLOMBES", u"COLOMIERS", u"COMPIEGNE", u"CORBEIL ESSONNES", u"COURBEVOIE", u"CRETEIL", u"DAX",
    u"DIEPPE", u"DIGNE LES BAINS", u"DIJON", u"DOUAI", u"DRAGUIGNAN", u"DRANCY", u"DREUX",
    u"DUNKERQUE", u"EPINAL", u"EPINAY SUR SEINE", u"EVREUX", u"EVRY", u"FOIX",
    u"FONTENAY SOUS BOIS", u"FORT DE FRANCE", u"FREJUS", u"FRIBOURG", u"GAND", u"GAP", u"GENEVE",
    u"GENNEVILLIERS", u"GRASSE", u"GRENOBLE", u"GUERET", u"HAGUENAU", u"HYERES",
    u"ISSY LES MOULINEAUX", u"IVRY SUR SEINE", u"LA ROCHE SUR YON", u"LA ROCHELLE",
    u"LA SEYNE SUR MER", u"LAUSANNE", u"LAVAL", u"LE BLANC MESNIL", u"LE CANNET", u"LE HAVRE",
    u"LE MANS", u"LE PUY EN VELAY", u"LE TAMPON", u"LENS", u"LEVALLOIS PERRET", u"LIEGE", u"LILLE",
    u"LIMOGES", u"LONS LE SAUNIER", u"LORIENT", u"LUXEMBOURG", u"LYON", u"MACON", u"MAISONS ALFORT",
    u"MAMOUDZOU", u"MANTES LA JOLIE", u"MARSEILLE", u"MARTIGUES", u"MASSY", u"MEAUX", u"MELUN",
    u"MENDE", u"MERIGNAC", u"METZ", u"MONACO", u"MONS", u"MONT DE MARSAN", u"MONTAUBAN",
    u"MONTBELIARD", u"MONTELIMAR", u"MONTLUCON", u"MONTPELLIER", u"MONTREUIL", u"MONTROUGE",
    u"MOULINS", u"MULHOUSE", u"NAMUR", u"NANCY", u"NANTERRE", u"NANTES", u"NARBONNE", u"NEUCHATEL",
    u"NEUILLY SUR SEINE", u"NEVERS", u"NICE", u"NIMES", u"NIORT", u"NOISY LE GRAND", u"ORLEANS",
    u"PANTIN", u"PARIS", u"PAU", u"PERIGUEUX", u"PERPIGNAN", u"PESSAC", u"POINTE A PITRE",
    u"POISSY", u"POITIERS", u"PONTOISE", u"PRIVAS", u"QUIMPER", u"REIMS", u"RENNES", u"REZE",
    u"ROANNE", u"RODEZ", u"ROUBAIX", u"ROUEN", u"RUEIL MALMAISON", u"SAINT BRIEUC", u"SAINT DENIS",
    u"SAINT ETIENNE", u"SAINT LO", u"SAINT MALO", u"SAINT MAUR DES FOSSES", u"SAINT NAZAIRE",
    u"SAINT PAUL", u"SAINT PIERRE", u"SAINT PRIEST", u"SAINT QUENTIN", u"SARCELLES",
    u"SARTROUVILLE", u"SAUMUR", u"SENS", u"SETE", u"SEVRAN", u"SION", u"STRASBOURG", u"TARBES",
    u"THIONVILLE", u"TOULON", u"TOULOUSE", u"TOURCOING", u"TOURS", u"TROYES", u"VALENCE",
    u"VALENCIENNES", u"VANNES", u"VAULX EN VELIN", u"VENISSIEUX", u"VERDUN", u"VERSAILLES",
    u"VESOUL", u"VICHY", u"VILLEJUIF", u"VILLENAVE D ORNON", u"VILLENEUVE D ASCQ", u"VILLEURBANNE",
    u"VINCENNES", u"VITRY SUR SEINE", u"ZURICH"};

}

// The whole text has to be the name: "Lyon" is found, while "Lyon 3" or a line that merely
// mentions Lyon is not, so a caller isolates the candidate first. An empty search form gives
// false, since the table has no empty entry.
bool EstVilleConnue(QStringView texte)
{
    // `n` is a view and owns no characters, so `forme`, handed to the call that yields it, is
    // declared first and in the same scope: it must outlive the search below.
    SearchForm forme;
    const QStringView n = NormaliserMajuscules(texte, forme);
    // Bisection is right only while the table ascends by character code, and a misplaced town can
    // be missed without any error. A blank (32) sorts before every letter: "CHALON SUR SAONE"
    // precedes "CHALONS EN CHAMPAGNE" because their seventh characters are a blank and "S" (83). A
    // new town goes in at its ordinal place, already in the search form; an entry spelt with a
    // hyphen or an accent would never match.
    return std::binary_search(std::begin(kVillesConnues), std::end(kVillesConnues), n);
}

}
