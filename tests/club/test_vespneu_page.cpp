// Quick new-athlete page offscreen with a fixed today: the form, the refused name, the complete
// creation, a failed athlete write, the cleared form and the portal step.
#include "../ui/quitting.h"
#include "../ui/user_keys.h"
#include "app/prefs.h"
#include "club/vespneu_page.h"
#include "online/webpers.h"
#include "ui/ui.h"
#include "verein_page_test.h"

namespace {

class VespneuPage : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override { return {"vespneu"}; }
  void SetUp() override {
    VereinPageTest::SetUp();
    clubs();  // club A "SV Nord" (0), club B "TSV Süd" (1)
    club({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'G', 0, 0)"});
  }
  static void fillTom() {
    type("#STR_VESPNEU_NAME", "Meier");
    type("#STR_VESPNEU_VORNAME", "Tom");
    rt::guiSetState(id("#OPT_VESPNEU_GENSM"), 1);
    uiDateSet(id("#DAT_VESPNEU_GEBURTSDATUM"), 20120505);
    type("#STR_VESPNEU_ADRESSE", "Weg 2");
    type("#STR_VESPNEU_MAIL", "tom@x.de");
    rt::guiSetState(id("#COM_VESPNEU_VEREIN"), 1);
    type("#STR_VESPNEU_VEREINMGNR", "77");
    rt::guiSetState(id("#COM_VESPNEU_GRUPPE"), 1);
    rt::guiSetState(id("#COM_VESPNEU_STARTRECHT"), 1);
    uiDateSet(id("#DAT_VESPNEU_STARTRECHT"), 20240301);
    type("#STR_VESPNEU_LIZENZNR", "123456");
    uiDateSet(id("#DAT_VESPNEU_LIZENZ"), 20251231);
    uiDateSet(id("#DAT_VESPNEU_ATTEST"), 20250630);
  }
  // Presses the button and "OK" in each of the boxes that follow one another.
  static std::vector<uitest::BoxInfo> save(int count = 1) {
    std::vector<uitest::BoxInfo> boxes;
    uitest::Script script;
    for (int i = 0; i < count; ++i)
      script.add([&boxes] {
        // The next box may open in the same window before the last one was seen closed.
        if (!uitest::boxOpen() || (!boxes.empty() && rt::guiGetText(325) == boxes.back().heading)) return false;
        boxes.push_back(uitest::readBox());
        uitest::clickBox(1);
        return true;
      });
    script.add([] { return !uitest::boxOpen(); });
    script.start();
    click("#BUT_VESPNEU_SPEICHERN");
    for (int i = 0; i < 200 && !script.finished(); ++i) rt::guiWaitEvent(10);
    return boxes;
  }
  static bool says(const uitest::BoxInfo& box, const std::string& text) {
    return (box.heading + "\n" + box.list).find(text) != std::string::npos;
  }
  static std::string counts() {
    std::string out;
    for (const char* t : {"adresse", "sportler", "mitglied", "lizenz", "startrecht"})
      out += q(std::string("SELECT COUNT(*) FROM ") + t)[0] + " ";
    return out;
  }
};

TEST_F(VespneuPage, RefusedNameWritesNothingAndKeepsTheForm) {
  menu(24);
  EXPECT_EQ(items("#COM_VESPNEU_GRUPPE"), (std::vector<std::string>{"< keiner Gruppe zuordnen >", "G"}));
  EXPECT_EQ(items("#COM_VESPNEU_VEREIN"),
            (std::vector<std::string>{"< keinem Verein zuordnen >", "SV Nord", "TSV Süd"}));
  EXPECT_EQ(items("#COM_VESPNEU_STARTRECHT"),
            (std::vector<std::string>{"< kein Startrecht anlegen >", "SV Nord", "TSV Süd"}));
  EXPECT_EQ(state("#OPT_VESPNEU_GENSM"), 1);
  type("#STR_VESPNEU_LIZENZNR", "1234567");
  EXPECT_EQ(text("#STR_VESPNEU_LIZENZNR"), "123456");

  const std::string before = counts();
  fillTom();
  type("#STR_VESPNEU_NAME", "   ");
  const auto boxes = save();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Neuen Sportler anlegen – Fehler");
  EXPECT_TRUE(says(boxes[0], "Name und Vorname müssen mindestens angegeben sein."));
  EXPECT_EQ(counts(), before);
  // Everything typed stays, so that the one field can be corrected.
  for (const auto& [field, typed] : std::vector<std::pair<const char*, const char*>>{
           {"#STR_VESPNEU_NAME", "   "}, {"#STR_VESPNEU_VORNAME", "Tom"}, {"#STR_VESPNEU_ADRESSE", "Weg 2"},
           {"#STR_VESPNEU_MAIL", "tom@x.de"}, {"#STR_VESPNEU_VEREINMGNR", "77"}, {"#STR_VESPNEU_LIZENZNR", "123456"}})
    EXPECT_EQ(text(field), typed) << field;
  EXPECT_EQ(uiDateGet(id("#DAT_VESPNEU_ATTEST")), 20250630);
  EXPECT_EQ(uiDateGet(id("#DAT_VESPNEU_LIZENZ")), 20251231);
  EXPECT_EQ(uiDateGet(id("#DAT_VESPNEU_GEBURTSDATUM")), 20120505);
  EXPECT_EQ(state("#COM_VESPNEU_GRUPPE"), 1);
  EXPECT_EQ(state("#COM_VESPNEU_STARTRECHT"), 1);
}

TEST_F(VespneuPage, CreatesTheAthleteWithEverything) {
  menu(24);
  fillTom();
  const auto boxes = save();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Neuen Sportler anlegen – erfolgreich");
  EXPECT_TRUE(says(boxes[0], "Der neue Sportler wurde erfolgreich angelegt."));
  const std::string person = q("SELECT id FROM adresse WHERE vorname = 'Tom'")[0];
  EXPECT_EQ(q("SELECT name, geburtstag, geschlecht, strassenr, email FROM adresse WHERE id = " + person),
            (std::vector<std::string>{"Meier|20120505|1|Weg 2|tom@x.de"}));
  EXPECT_EQ(q("SELECT sportler.aktiv, sportler.hs, sportler.ns, sportler.gruppe, j.lizenztyp, j.code, j.ablauf, "
              "a.lizenztyp, a.ablauf FROM sportler, lizenz j, lizenz a WHERE j.id = sportler.jahreslizenz AND "
              "a.id = sportler.attest AND sportler.adresse = " +
              person),
            (std::vector<std::string>{"1|-1|-1|5|0|123456|20251231|1|20250630"}));
  EXPECT_EQ(q("SELECT verein, nummer, beitrag FROM mitglied WHERE adresse = " + person),
            (std::vector<std::string>{"0|77|-1"}));
  EXPECT_EQ(q("SELECT startrecht.verein, datumvon, datumbis FROM startrecht, sportler WHERE startrecht.sportler = "
              "sportler.id AND sportler.adresse = " +
              person),
            (std::vector<std::string>{"0|20240301|0"}));
  EXPECT_EQ(text("#STR_VESPNEU_NAME"), "");
}

TEST_F(VespneuPage, AFailedAthleteWriteLeavesNothing) {
  menu(24);
  club({vereinFailTrigger("INSERT", "sportler", "")});
  const std::string before = counts();
  fillTom();
  const auto boxes = save(2);  // the database's own box, then the form's
  ASSERT_EQ(boxes.size(), 2u);
  const uitest::BoxInfo& last = boxes.back();
  EXPECT_EQ(last.heading, "Neuen Sportler anlegen – Fehler");
  EXPECT_TRUE(says(last, "Beim Anlegen der Sportlerinformationen trat ein Fehler auf."));
  EXPECT_FALSE(says(last, "erfolgreich angelegt"));
  EXPECT_EQ(counts(), before);
  EXPECT_TRUE(q("SELECT id FROM adresse WHERE vorname = 'Tom'").empty());
}

TEST_F(VespneuPage, UploadNeedsTheLogin) {
  menu(24);
  const int calls = webpersUploadCalls();
  prefsInt("Portal-Aktiv", 1, 0);
  prefsInt("Portal-Login", 1, 0);
  fillTom();
  rt::guiSetState(id("#CHE_VESPNEU_WEBUPLOAD"), 1);
  auto boxes = save(2);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].heading, "Verbindung zu DORoze fehlgeschlagen – Fehler");
  EXPECT_TRUE(says(boxes[0], "Die Benutzung von DORoze wurde in den Einstellungen nicht aktiviert."));
  EXPECT_EQ(boxes[1].heading, "Neuen Sportler anlegen – erfolgreich");
  EXPECT_EQ(webpersUploadCalls(), calls);  // no upload without login
  EXPECT_EQ(q("SELECT COUNT(*) FROM adresse WHERE vorname = 'Tom'"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(state("#CHE_VESPNEU_WEBUPLOAD"), 1);

  // Logged in: the athlete goes up with its base data only. No portal is set up here: the user
  // hears that the request did not go out, and the athlete is stored all the same.
  prefsInt("Portal-Login", 1, 1);
  fillTom();
  type("#STR_VESPNEU_VORNAME", "Tim");
  boxes = save(2);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].heading, "Anfrage an DORoze API – Fehler");
  EXPECT_TRUE(says(boxes[0], "Für diesen Dienst ist kein Server eingetragen."));
  EXPECT_EQ(boxes[1].heading, "Neuen Sportler anlegen – erfolgreich");
  EXPECT_EQ(webpersUploadCalls(), calls + 1);
  EXPECT_EQ(std::to_string(webpersLastUpload()),
            q("SELECT sportler.id FROM sportler, adresse WHERE sportler.adresse = adresse.id AND vorname = 'Tim'")[0]);
  prefsInt("Portal-Login", 1, 0);
}

}  // namespace

namespace {

// A new athlete has no licence date and no attest until the user ticks one: nothing expires today.
TEST_F(VespneuPage, LicenceAndAttestStartWithoutADate) {
  menu(24);
  EXPECT_EQ(uiDateGet(id("#DAT_VESPNEU_LIZENZ")), 0);
  EXPECT_EQ(uiDateGet(id("#DAT_VESPNEU_ATTEST")), 0);
  type("#STR_VESPNEU_NAME", "Meier");
  type("#STR_VESPNEU_VORNAME", "Tom");
  uiDateSet(id("#DAT_VESPNEU_GEBURTSDATUM"), 20120505);
  type("#STR_VESPNEU_LIZENZNR", "123456");
  ASSERT_EQ(save().size(), 1u);
  // The licence without expiry, no attest at all.
  const std::string tom = "(SELECT id FROM adresse WHERE vorname = 'Tom')";
  EXPECT_EQ(q("SELECT lizenztyp, ablauf FROM lizenz WHERE adresse = " + tom), (std::vector<std::string>{"0|0"}));
  EXPECT_EQ(q("SELECT attest FROM sportler WHERE adresse = " + tom), (std::vector<std::string>{"-1"}));
}

}  // namespace

namespace {

// A licence number with a letter is refused with its word and the form keeps every value typed;
// corrected, the athlete is created and the form emptied for the next one.
TEST_F(VespneuPage, ARefusedLicenceKeepsEveryTypedValue) {
  menu(24);
  const std::string before = counts();
  fillTom();
  type("#STR_VESPNEU_LIZENZNR", "12a456");
  const auto boxes = save();
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_TRUE(says(boxes[0], "DSV-Jahreslizenz")) << boxes[0].heading;
  EXPECT_EQ(counts(), before);
  EXPECT_EQ(text("#STR_VESPNEU_NAME"), "Meier");
  EXPECT_EQ(text("#STR_VESPNEU_VORNAME"), "Tom");
  EXPECT_EQ(text("#STR_VESPNEU_LIZENZNR"), "12a456");
  EXPECT_EQ(text("#STR_VESPNEU_VEREINMGNR"), "77");
  EXPECT_EQ(uiDateGet(id("#DAT_VESPNEU_ATTEST")), 20250630);
  type("#STR_VESPNEU_LIZENZNR", "123456");
  ASSERT_EQ(save().size(), 1u);
  EXPECT_EQ(q("SELECT COUNT(*) FROM adresse WHERE vorname = 'Tom'"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(text("#STR_VESPNEU_NAME"), "");
}

// What was typed for a new athlete stays over a visit of another page and is asked about when QUV
// ends, with the exit question on or off: Escape keeps QUV open with it, "Ja" creates the athlete.
TEST_F(VespneuPage, EndingQuvAsksBeforeATypedAthleteGoes) {
  userkeys::activate();
  for (int exitQuestion : {0, 1}) {
    SCOPED_TRACE(exitQuestion ? "exit question on" : "exit question off");
    prefsInt("Exit-Frage", 1, exitQuestion);
    menu(24);
    type("#STR_VESPNEU_VORNAME", "Tom");
    ASSERT_TRUE(userkeys::retype(id("#STR_VESPNEU_NAME"), exitQuestion ? "Kurz" : "Lang"));
    uiContainerShow(-1, 0, -1);
    pump();
    menu(24);
    EXPECT_EQ(text("#STR_VESPNEU_NAME"), exitQuestion ? "Kurz" : "Lang");
    auto boxes = uitest::quitAnswering({uitest::kEscapeBox});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(says(boxes[0], "Sollen sie jetzt gespeichert werden?")) << boxes[0].heading;
    EXPECT_EQ(sysExit(-1), 0);
    EXPECT_EQ(text("#STR_VESPNEU_NAME"), exitQuestion ? "Kurz" : "Lang");
    // "Ja", the box of the creation, and with the exit question "Nein" to ending QUV.
    boxes = uitest::quitAnswering(exitQuestion ? std::vector<int>{1, 1, 2} : std::vector<int>{1, 1});
    EXPECT_EQ(q("SELECT COUNT(*) FROM adresse WHERE vorname = 'Tom'"),
              (std::vector<std::string>{std::to_string(exitQuestion + 1)}));
    EXPECT_EQ(sysExit(-1), exitQuestion ? 0 : 1);
    sysExitReset();
  }
}

}  // namespace
