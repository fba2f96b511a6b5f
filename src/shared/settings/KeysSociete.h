#pragma once
#include "shared/settings/Key.h"

// The company's identity and billing, shown on the settings window's first page and in every
// document the templates merge.
// Each key carries how it is read (shared/settings/Key.h) and its default, which the settings
// table and the loader take from here.
namespace orv::keys {

inline constexpr TextKey RaisonSociale{"RaisonSociale"};
inline constexpr TextKey Adresse1{"Adresse1"};
inline constexpr TextKey Adresse2{"Adresse2"};
inline constexpr TextKey CP{"CP"};
inline constexpr TextKey Ville{"Ville"};
inline constexpr TextKey Telephone{"Telephone"};
inline constexpr TextKey Fax{"Fax"};
inline constexpr TextKey EmailSociete{"EmailSociete"};
inline constexpr TextKey SiteWeb{"SiteWeb"};
inline constexpr TextKey Siret{"Siret"};
inline constexpr TextKey Naf{"Naf"};
inline constexpr TextKey Rib{"Rib"};
inline constexpr TextKey Detail{"Detail"};
// France's standard rate since 2014; a rate a person set is kept, and each document keeps its own.
inline constexpr DecimalKey TVA{"TVA", "20"};
inline constexpr TextKey Devise{"Devise", "Eur"};
inline constexpr IntKey PremierMois{"PremierMois", "1"};

}
