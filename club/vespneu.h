// Quick new athlete: the person with address, the athlete role with its group, and on request a club
// membership, the annual licence, the sports attest and a start right, created in one step. No user
// interface here; the page "Neuen Sportler anlegen" lives in vespneu_page.cpp.
#pragma once

#include <cstdint>
#include <string>

// The key the creation gathers its messages under.
inline constexpr const char* VESPNEU_KEY = "spneu";

// The form as the page reads it; -1 for "no club", "no group", "no start right", 0 for an unticked
// date.
struct VESPNEU_FORM {
  std::string zName, zVorname;
  std::int64_t iGeschlecht = 1;  // 1 male, 0 female
  std::int64_t iGeburtstag = 0;  // yyyymmdd
  std::string zNation1, zNation2, zNation3;  // three-letter codes, "" for none
  std::string zStrassenr, zPlz, zOrt, zTel, zFax, zEmail;
  std::int64_t iVerein = -1;  // club of the membership
  std::string zMitgliedsnummer;
  std::int64_t iGruppe = -1;
  std::int64_t iStartrecht = -1;  // club of the start right
  std::int64_t iStartrechtVon = 0;
  std::string zLizenznummer;  // annual licence, as typed; empty for none
  std::int64_t iLizenzBis = 0;
  std::int64_t iAttestBis = 0;  // 0: no attest
};

// Creates the athlete with everything the form asks for, as one unit: when a write fails nothing
// stays. A duplicate person is asked about before anything is written. Errors and the success are
// gathered under VESPNEU_KEY. The new athlete's id, or -1 when nothing was created.
std::int64_t vespneuCreate(const VESPNEU_FORM& form);
