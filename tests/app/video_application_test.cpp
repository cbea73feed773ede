// Copyright Quorvane. All rights reserved.
#include "app/video_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_data_root.h"
#include "support/assertion_capture.h"
#include "util/utf16.h"

namespace {

using qv::test::AppDataRoot;
using qv::test::setPreference;
using qv::test::valuesOf;

TEST(VideoApplication, BuildIdentityOfTheSkinPlugins) {
  EXPECT_EQ(qv::app::getBuildString(), "5071.V153");
  EXPECT_EQ(qv::app::getBuildStringW(), L"5071.V153");
  EXPECT_EQ(qv::app::getProductName(), L"Velourn Video Plugin");
  EXPECT_EQ(CVideoApplication().getBuildNumber(), 5071);
}

TEST(VideoApplication, HostCodeFollowsTheHostFamily) {
  const struct {
    std::int32_t family;
    // Families 7 and -1 have no code, and the answer for them is an empty text, not an error.
    const char* code;
  } cases[] = {{0, "AEX"}, {1, "PPR"}, {2, "FPX"}, {3, "DVC"}, {7, ""}, {-1, ""}};
  const CVideoApplication app;
  for (const auto& c : cases) {
    // The family is set through a free function after the application was built, and the
    // application still follows it, so the code is looked up at the call and not fixed at
    // construction.
    qv::app::setHostFamily(c.family);
    EXPECT_EQ(qv::app::hostCodeNarrow(), c.code) << c.family;
    EXPECT_EQ(qv::app::getHostCodeW(), qv::util::utf8ToWide(c.code)) << c.family;
    EXPECT_EQ(app.getHostCode(), c.code) << c.family;
  }
  qv::app::setHostFamily(3);
  EXPECT_EQ(app.getSupportedHostCodes(), std::vector<std::string>{"DVC"});
}

TEST(VideoApplication, SupportedHostCodesAreTheRegisteredOnes) {
  const CVideoApplication app;
  // Static storage keeps the codes valid beyond the end of the test, whether or not the
  // registration copies them.
  static constexpr std::string_view kAdobeCodes[] = {"AEX", "PPR"};
  qv::app::registerSupportedHostCodes(kAdobeCodes);
  EXPECT_EQ(app.getSupportedHostCodes(), (std::vector<std::string>{"AEX", "PPR"}));
  static constexpr std::string_view kOfxCodes[] = {"DVC"};
  // A second registration replaces the first: the list is then DVC alone, not the three codes
  // together.
  qv::app::registerSupportedHostCodes(kOfxCodes);
  EXPECT_EQ(app.getSupportedHostCodes(), std::vector<std::string>{"DVC"});
}

TEST(VideoApplication, RenderEngineHostFlag) {
  qv::app::setRenderEngineHost(1);
  EXPECT_EQ(qv::app::isRenderEngineHost(), 1);
  // The flag belongs to no object and would outlast the test, so it ends at 0.
  qv::app::setRenderEngineHost(0);
  EXPECT_EQ(qv::app::isRenderEngineHost(), 0);
}

TEST(VideoApplication, ConstructionBindsPreferencesAndHistoryToIt) {
  CVideoApplication app;
  EXPECT_EQ(app.getPreferences()->GetOwner(), &app);
  // A copy of the preferences still points at the application it was taken from, so it must not be
  // used through its owner once that application is gone.
  EXPECT_EQ(app.copyPreferences().GetOwner(), &app);
  EXPECT_EQ(app.getSession()->getHistory()->getOwner(), &app);
  EXPECT_EQ(app.getPresetIdValueId(), 0);
}

TEST(VideoApplication, AnswersSessionValuesAndPresetsAsTheirOwner) {
  CVideoApplication app;
  CValue gain(42, L"Gain", L"Gain", L"Gain", 0, 100, 30, 1, 100, CValue::kNumber, 0, -1, -1, L"",
              0);
  app.getSession()->getValueList()->values().push_back(gain);
  EXPECT_EQ(app.getValue(42).label, L"Gain");
  // The seventh constructor argument, 30, comes back under key -1, the key that also holds the
  // default value in stored data.
  EXPECT_EQ(app.getValue(42).map.GetValue(-1), 30);

  CPreset preset;
  preset.setId(7);
  app.getPresets().push_back(preset);
  ASSERT_NE(app.findPreset(7), nullptr);
  EXPECT_EQ(app.findPreset(8), nullptr);
  // Finding the preset is not enough to hand it over: no filter was set up here, so the answer is
  // false.
  EXPECT_FALSE(app.handPresetToFilter(*app.findPreset(7)));
}

// Builds a preferences text with a single entry, a pair of key -1 and the width. The number in the
// tag has to be the id of prWw, since windowWidth looks the value up under that id.
std::string widthDocument(std::int32_t width) {
  return "<mzs:VM_1886541687>\r\n<rdf:Seq>\r\n<rdf:_1>-1," + std::to_string(width) +
         "</rdf:_1>\r\n</rdf:Seq>\r\n</mzs:VM_1886541687>\r\n";
}

std::int32_t windowWidth(CVideoApplication& app) { return valuesOf(app.copyPreferences()).at(prWw); }

// Acquire and release are counted: two acquires need two releases before the application goes
// away. The test follows one application through both, then starts a new one to show that nothing
// of the old one is carried over.
TEST(VideoApplication, FirstInstanceCreatesItAndLastInstanceDeletesIt) {
  AppDataRoot root;
  // The file has to be written before the first acquire, because that is when the preferences are
  // read.
  root.writePreferences(widthDocument(2000));
  const qv::app::HostInfo first{L"DaVinci Resolve", L"19.1.0.12", "DVC", {19, 1, 0, 12}};
  const qv::app::HostInfo second{L"Vegas Pro", L"", "VGP", {}};
  // The application is shared by the whole process, so one left behind by another test would be
  // reused below and make the remaining checks meaningless.
  ASSERT_EQ(qv::app::application(), nullptr);

  CVideoApplication& app = qv::app::acquireApplication(first);
  EXPECT_EQ(qv::app::application(), &app);
  EXPECT_EQ(windowWidth(app), 2000);
  // The counter marks this particular application: it must still be 7 after the first release and
  // be 0 in the next application.
  app.setCounter(7);

  // A second instance reuses the application: neither its host nor a changed file counts.
  root.writePreferences(widthDocument(3000));
  EXPECT_EQ(&qv::app::acquireApplication(second), &app);
  EXPECT_EQ(app.copyHostInfo().displayName, L"DaVinci Resolve");
  EXPECT_EQ(app.copyHostInfo().version, (std::array<std::int32_t, 4>{19, 1, 0, 12}));
  EXPECT_EQ(windowWidth(app), 2000);

  qv::app::releaseApplication();
  // One of two acquires is still open here, so the same object must remain, with its state.
  EXPECT_EQ(qv::app::application(), &app);
  EXPECT_EQ(app.getCounter(), 7);
  qv::app::releaseApplication();
  EXPECT_EQ(qv::app::application(), nullptr);

  // A start after the last end makes a new application from the file as it is now.
  CVideoApplication& again = qv::app::acquireApplication(second);
  // A new object may land at the address of the old one, so the counter, the host and the width
  // show that it is new, not the pointer.
  EXPECT_EQ(again.getCounter(), 0);
  EXPECT_EQ(again.copyHostInfo().hostCode, "VGP");
  EXPECT_EQ(windowWidth(again), 3000);
  qv::app::releaseApplication();
  EXPECT_EQ(qv::app::application(), nullptr);
}

TEST(VideoApplication, UnbalancedReleaseIsReportedAndDoesNothing) {
  // The capture has to exist before the release, so that it receives the report and the text can
  // be compared.
  qv::test::AssertionCapture capture;
  qv::app::releaseApplication();
  EXPECT_EQ(capture.messages(),
            std::vector<std::string>{"Application released more often than acquired"});
  EXPECT_EQ(qv::app::application(), nullptr);
}

// Dialogs that answer as a script says and record what the application asked.
struct ScriptedDialogs : ApplicationDialogs {
  void runAboutDialog(CVideoApplication& application, CFakeWindow* owner,
                      std::wstring_view title) override {
    events.push_back("about");
    aboutTitle = title;
    aboutOwner = owner;
    // The callback runs while the About dialog counts as open, which lets a test make nested calls
    // into the application from inside it.
    if (onAbout) onAbout(application);
  }
  void runPreferencesDialog(CVideoApplication&, CFakeWindow* owner,
                            std::wstring_view title) override {
    events.push_back("preferences");
    preferencesTitle = title;
    preferencesOwner = owner;
  }
  DataCollectionAnswer runDataCollectionQuestion(CVideoApplication& application,
                                                 CFakeWindow* owner, std::wstring_view title,
                                                 DataCollectionQuestion& question) override {
    events.push_back("question");
    EXPECT_EQ(title, L"Data Collection");
    // The question must get the same owner window that the application reports at that moment.
    EXPECT_EQ(owner, application.getOwnerWindow());
    EXPECT_EQ(question.width, 450.0f);
    EXPECT_EQ(question.height, 200.0f);
    EXPECT_EQ(question.askAgain, 1);
    // The tick box travels back through the reference, apart from the yes or no that is returned,
    // so a user can decline and also ask not to be asked again.
    if (untick) question.askAgain = 0;
    return yes ? DataCollectionAnswer::yes : DataCollectionAnswer::no;
  }
  void enableHostWindow(qv::platform::WindowHandle window, bool enable) override {
    events.push_back(enable ? "enable" : "disable");
    // With hostWindow left null, a call that enables or disables a real window fails the test.
    EXPECT_EQ(window, hostWindow);
  }

  std::vector<std::string> events;
  std::function<void(CVideoApplication&)> onAbout;
  bool yes = false;
  bool untick = false;
  qv::platform::WindowHandle hostWindow = nullptr;
  std::wstring aboutTitle;
  std::wstring preferencesTitle;
  CFakeWindow* aboutOwner = nullptr;
  CFakeWindow* preferencesOwner = nullptr;
};

// A stand-in for a host window: the window layer only compares handles.
qv::platform::WindowHandle fakeHostWindow() {
  // The address of a static is not null and is the same at each call, so two handles made here
  // compare equal.
  static int window;
  return reinterpret_cast<qv::platform::WindowHandle>(&window);
}

class AboutDialog : public testing::Test {
 protected:
  void SetUp() override {
    // The preferences must be defined before a dialog is shown, since the decision to ask about
    // data collection depends on the entries prDa and prDc.
    app.definePreferences();
    app.setDialogs(dialogs);
  }

  // Declared before the application, so it is set up first and torn down last; the application
  // does not outlive the folder its preferences file is in.
  AppDataRoot root;
  CVideoApplication app;
  // Shared with the application, so a test can still read the recorded events and change the
  // scripted answers after handing the dialogs over.
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
};

TEST_F(AboutDialog, OwnsTheDialogsThroughAFakeHostWindow) {
  dialogs->onAbout = [](CVideoApplication& application) {
    // The Settings button pressed again, and the Preferences page opened.
    EXPECT_TRUE(application.showAboutDialog({nullptr, fakeHostWindow()}));
    // Called inside the About dialog, so the Preferences dialog gets the owner window; the call
    // after the dialog has closed gets none.
    application.showPreferencesDialog();
  };
  EXPECT_TRUE(app.showAboutDialog({nullptr, nullptr}));

  // The nested call answers true but adds no second "about" and no question of its own. The one
  // question comes after the outer dialog has returned, and with a null host window nothing is
  // enabled or disabled.
  EXPECT_EQ(dialogs->events, (std::vector<std::string>{"about", "preferences", "question"}));
  EXPECT_EQ(dialogs->aboutTitle, L"About Velourn");
  EXPECT_EQ(dialogs->preferencesTitle, L"Preferences");
  ASSERT_NE(app.getOwnerWindow(), nullptr);
  // The nested call offered a real handle, yet the owner window keeps the null one of the outer
  // call.
  EXPECT_EQ(app.getOwnerWindow()->windowHandle(), nullptr);
  EXPECT_EQ(dialogs->aboutOwner, app.getOwnerWindow());
  EXPECT_EQ(dialogs->preferencesOwner, app.getOwnerWindow());
  EXPECT_EQ(app.getMainWindow(), nullptr);

  // Outside the About dialog the Preferences dialog has no owner.
  app.showPreferencesDialog();
  // The owner window still exists at this point, as checked above, so the null owner comes from
  // the About dialog being closed and not from a missing window.
  EXPECT_EQ(dialogs->preferencesOwner, nullptr);
}

TEST_F(AboutDialog, HostWindowStaysDisabledWhileTheDialogsRun) {
  dialogs->hostWindow = fakeHostWindow();
  // Agreeing here stores the answer, which is why the second call below asks nothing.
  dialogs->yes = true;
  app.showAboutDialog({nullptr, fakeHostWindow()});
  // Each dialog has its own disable and enable pair, so the host window is enabled again between
  // the About dialog and the question.
  EXPECT_EQ(dialogs->events, (std::vector<std::string>{"disable", "about", "enable", "disable",
                                                       "question", "enable"}));
  EXPECT_EQ(app.getOwnerWindow()->windowHandle(), fakeHostWindow());

  // Already agreed: no question, the window is still disabled and enabled around the slot.
  dialogs->events.clear();
  app.showAboutDialog({nullptr, fakeHostWindow()});
  EXPECT_EQ(dialogs->events,
            (std::vector<std::string>{"disable", "about", "enable", "disable", "enable"}));
}

// The question appears exactly when prDa is 1 and prDc exists with a value other than 1. Unticking
// sets prDa to 0 and the answer sets prDc to 1 or 0, so a "No" with the box still ticked leads to
// the question again, while the other cases settle it.
TEST_F(AboutDialog, DataCollectionQuestionFollowsTheAnswers) {
  const struct {
    const char* name;
    std::optional<std::int32_t> ask;       // prDa; nothing: not defined
    std::optional<std::int32_t> accepted;  // prDc; nothing: not defined
    bool yes;
    bool untick;
    bool asked;
    // Where an entry is not defined, its value here is a filler that is not compared.
    std::int32_t askAfter;
    std::int32_t acceptedAfter;
    bool askedNextTime;
  } cases[] = {
      {"undecided, yes", 1, -1, true, false, true, 1, 1, false},
      {"undecided, no", 1, -1, false, false, true, 1, 0, true},
      {"declined, no and untick", 1, 0, false, true, true, 0, 0, false},
      {"declined, yes and untick", 1, 0, true, true, true, 0, 1, false},
      {"already agreed", 1, 1, false, false, false, 1, 1, false},
      {"asked not to ask", 0, -1, false, false, false, 0, -1, false},
      {"ask undecided", -1, -1, false, false, false, -1, -1, false},
      {"no ask entry", std::nullopt, -1, false, false, false, 0, -1, false},
      {"no accepted entry", 1, std::nullopt, false, false, false, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case that asked has saved its answer, and that file would break the check below
    // that a case without a question writes none.
    std::filesystem::remove(root.preferencesFile());
    CVideoApplication subject;
    subject.definePreferences();
    CPreferences start = subject.copyPreferences();
    auto& values = start.values();
    // Sets the entry to a value, or takes it out of the list when there is none, which is
    // different from an entry holding -1.
    const auto place = [&](std::int64_t id, std::optional<std::int32_t> value) {
      if (value) {
        setPreference(start, id, *value);
      } else {
        std::erase_if(values, [id](const CValue& v) { return v.map.id == id; });
      }
    };
    place(prDa, c.ask);
    place(prDc, c.accepted);
    // The changes were made on a copy, so they count only once the copy is given back.
    subject.setPreferences(start);
    auto script = std::make_shared<ScriptedDialogs>();
    script->yes = c.yes;
    script->untick = c.untick;
    subject.setDialogs(script);

    subject.showAboutDialog({});
    const auto asked = [&] {
      return std::count(script->events.begin(), script->events.end(), "question");
    };
    EXPECT_EQ(asked(), c.asked ? 1 : 0);
    const auto after = valuesOf(subject.copyPreferences());
    // Looking up an entry that was taken out would throw, so the check is skipped for it.
    if (c.ask) {
      EXPECT_EQ(after.at(prDa), c.askAfter);
    }
    if (c.accepted) {
      EXPECT_EQ(after.at(prDc), c.acceptedAfter);
    }
    if (c.asked) {
      // The answer is saved at once.
      CVideoApplication reader;
      reader.definePreferences();
      // A second application reads the file, so the values compared come from disk and not from
      // the memory of the first one.
      ASSERT_TRUE(reader.loadPreferences());
      EXPECT_EQ(valuesOf(reader.copyPreferences()).at(prDa), c.askAfter);
      EXPECT_EQ(valuesOf(reader.copyPreferences()).at(prDc), c.acceptedAfter);
    } else {
      EXPECT_FALSE(std::filesystem::exists(root.preferencesFile()));
    }

    // Clearing the record makes the second count start at 0; otherwise the question of the first
    // showing would be counted again.
    script->events.clear();
    subject.showAboutDialog({});
    EXPECT_EQ(asked(), c.askedNextTime ? 1 : 0);
  }
}

TEST(DataCollection, WithoutADisplayTheQuestionStaysOpenUntilADialogAnswersIt) {
  AppDataRoot root;
  CVideoApplication app;
  app.definePreferences();
  // No dialogs installed: nothing can be shown, so nothing is answered or saved.
  app.showAboutDialog({});
  app.showAboutDialog({});
  auto after = valuesOf(app.copyPreferences());
  // Both entries keep their starting values, so a run without dialogs does not use up the question
  // or pass for a refusal.
  EXPECT_EQ(after.at(prDc), -1);
  EXPECT_EQ(after.at(prDa), 1);
  EXPECT_FALSE(std::filesystem::exists(root.preferencesFile()));

  // The first dialog that can be shown asks, and a "No" is stored as declined.
  auto script = std::make_shared<ScriptedDialogs>();
  app.setDialogs(script);
  app.showAboutDialog({});
  EXPECT_EQ(std::count(script->events.begin(), script->events.end(), "question"), 1);
  after = valuesOf(app.copyPreferences());
  EXPECT_EQ(after.at(prDc), 0);
  EXPECT_EQ(after.at(prDa), 1);
  // Checks the saved text itself: the pair holds key -1 and the value 0, the same 0 just read for
  // prDc.
  EXPECT_NE(root.readPreferences().find(
                "<mzs:VM_1886536803>\r\n<rdf:Seq>\r\n<rdf:_1>-1,0</rdf:_1>"),
            std::string::npos);
}

}  // namespace
