// The live app's readable view of the log: which lines a person at a
// terminal sees and how they read, the missing light sensor said once, and
// every line with verbose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DeviceNotices.h"
#include "app/live/UserView.h"

namespace {

// Every entry carries the same log time, 12.3 s, so the tests can expect one fixed prefix, "
// 12.3 s  ", before the shown text. The level defaults to the plain one; warnings and errors have
// to be asked for.
engine::LogEntry entry(std::string text, engine::LogLevel level = engine::LogLevel::log) {
    engine::LogEntry e;
    e.real = 12.3;
    e.level = level;
    e.text = std::move(text);
    return e;
}

}  // namespace

TEST(UserView, ShowsWhatMattersToAPersonInWordsTheyRead) {
    struct Case {
        std::string text;
        engine::LogLevel level;
        std::string shown;  // "" when left out
    };
    using L = engine::LogLevel;
    // All cases go through one view in this order. A bare position of zero or below reads as a
    // page counted from one, so "0" is page 1 and "-2" is page 3, while the positive "12" is left
    // out as chatter. Warnings and errors keep their text and only gain a word for their level.
    const Case cases[] = {
        {"MARCADOR ENCONTRADO: Morvena_Vospel", L::log, "label found: Morvena_Vospel"},
        {"MARCADOR PERDIDO: Morvena_Vospel", L::log, "label lost: Morvena_Vospel"},
        {"Registrar: Lunaro_Tinto", L::log, "label registered: Lunaro_Tinto"},
        {"Desregistrar: Lunaro_Tinto", L::log, "label deregistered: Lunaro_Tinto"},
        {"Iniciamos rutina porque es vertical y no parado: 1", L::log,
         "label in view: turn the phone to landscape to start the show"},
        {"ESPERANDO A RECUPERAR ETIQUETA.", L::log, "the show pauses until the label is back (10 s at most)"},
        {"Fin animacion: lunaro", L::log, "the show has ended: lunaro"},
        {"Permission state: Denied", L::log, "no photo: the storage permission is Denied"},
        {"photo saved: /home/u/Pictures/Quelvaro/Screenshot_2026-06-01-120000.png", L::log,
         "photo saved: /home/u/Pictures/Quelvaro/Screenshot_2026-06-01-120000.png"},
        // The carousel's positions, bare in the log, read as pages.
        {"0", L::log, "tutorial: page 1"},
        {"-2", L::log, "tutorial: page 3"},
        {"label target X has no reference image", L::warning, "warning: label target X has no reference image"},
        {"Controller.MarcadorFound on /Controller: no label", L::error,
         "error: Controller.MarcadorFound on /Controller: no label"},
        // Per-frame light estimates and other chatter stay in the log file.
        {"Total luminance ========================0.77", L::log, ""},
        {"light intensity = 0.3", L::log, ""},
        {"Vertical: True", L::log, ""},
        {"12", L::log, ""},
    };
    std::vector<std::string> printed;
    // The view hands each finished line to this callback. The lambda holds a reference to the
    // vector, which is declared first and so outlives the view. The false turns verbose off, so
    // lines can be reworded or left out.
    app::live::UserView view([&](const std::string& line) { printed.push_back(line); }, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied before each write, so the checks below see only what this one entry produced.
        printed.clear();
        view.write(entry(c.text, c.level));
        if (c.shown.empty()) {
            EXPECT_TRUE(printed.empty());
        } else {
            // Stops the test unless there is exactly one line, because reading printed[0] from an
            // empty vector would be undefined.
            ASSERT_EQ(printed.size(), 1u);
            EXPECT_EQ(printed[0], "   12.3 s  " + c.shown);
        }
    }
}

// The order of the writes matters: the warning comes first, and the view remembers it when the two
// errors arrive. They come from different components, one failing to create the plug-in and one
// failing to read it, and both are dropped.
TEST(UserView, AMissingLightSensorIsOneWarningInsteadOfTwoErrors) {
    std::vector<std::string> printed;
    app::live::UserView view([&](const std::string& line) { printed.push_back(line); }, false);
    const std::string created = "LightSensorPluginScript.Start on /SensorLight: ClassNotFoundException: "
                                "com.quelvaro.lightsensor.LightSensorPlugin";
    const std::string reading = "LightIntensityController.follow on /SensorLight: the light-sensor plug-in was not created";
    view.write(entry(app::kNoLightSensorWarning, engine::LogLevel::warning));
    view.write(entry(created, engine::LogLevel::error));
    view.write(entry(reading, engine::LogLevel::error));
    ASSERT_EQ(printed.size(), 1u);
    // Searches within the line instead of comparing all of it, so the time prefix doesn't matter
    // here.
    EXPECT_NE(printed[0].find(std::string("warning: ") + app::kNoLightSensorWarning), std::string::npos);

    // Without that warning (a sensor that is there but broken) the errors show.
    printed.clear();
    // A second view is needed because the first has already seen the warning and would go on
    // hiding this error. It writes to the same vector, hence the clear above.
    app::live::UserView fresh([&](const std::string& line) { printed.push_back(line); }, false);
    fresh.write(entry(reading, engine::LogLevel::error));
    EXPECT_EQ(printed.size(), 1u);
}

// With verbose on, the light reading that the normal view hides is printed, and texts keep their
// original wording.
TEST(UserView, VerboseShowsEveryLineWithContinuationLinesIndented) {
    std::vector<std::string> printed;
    app::live::UserView view([&](const std::string& line) { printed.push_back(line); }, true);
    view.write(entry("RGB888 image: \n size: 640 x 480"));
    view.write(entry("light intensity = 0.3"));
    ASSERT_EQ(printed.size(), 2u);
    // The prefix is 11 characters wide, and the second line is indented by that much. The text has
    // a space of its own after the line break, so "size" ends up behind 12 spaces.
    EXPECT_EQ(printed[0], "   12.3 s  RGB888 image: \n            size: 640 x 480");
    EXPECT_EQ(printed[1], "   12.3 s  light intensity = 0.3");
}

// A run's lines read in their context: the found reports of one sighting
// (detected, then tracked) are one line, and each show says when it starts,
// whether the phone was turned first (Morvena in the demo) or already in
// landscape (Lunaro), and when a paused show goes on.
TEST(UserView, ReadsFoundReportsAndShowStartsInTheirContext) {
    // Each pair is a log text and the line expected for it, "" for none. A repeated found report
    // stays silent until the label has been lost, and then it is shown again. The "horizontal o
    // pausa" text has three readings: with 0.0001 after the pause the show goes on, with 1 during
    // a running show nothing is printed, and with 1 when no show is running the show starts, as
    // happens again after "Fin animacion".
    const char* run[][2] = {
        {"MARCADOR ENCONTRADO: Morvena_Vospel", "label found: Morvena_Vospel"},
        {"Iniciamos rutina porque es vertical y no parado: 1",
         "label in view: turn the phone to landscape to start the show"},
        {"Iniciamos la app", "the show starts"},
        {"MARCADOR ENCONTRADO: Morvena_Vospel", ""},
        {"Iniciamos app porque es horizontal o pausa: 1", ""},
        {"MARCADOR PERDIDO: Morvena_Vospel", "label lost: Morvena_Vospel"},
        {"ESPERANDO A RECUPERAR ETIQUETA.", "the show pauses until the label is back (10 s at most)"},
        {"MARCADOR ENCONTRADO: Morvena_Vospel", "label found: Morvena_Vospel"},
        {"Iniciamos app porque es horizontal o pausa: 0.0001", "the show goes on"},
        {"MARCADOR ENCONTRADO: Morvena_Vospel", ""},
        {"Iniciamos app porque es horizontal o pausa: 1", ""},
        {"Desregistrar: Morvena_Vospel", "label deregistered: Morvena_Vospel"},
        {"MARCADOR ENCONTRADO: Lunaro_Tinto", "label found: Lunaro_Tinto"},
        {"Iniciamos app porque es horizontal o pausa: 1", "the show starts"},
        {"MARCADOR ENCONTRADO: Lunaro_Tinto", ""},
        {"Iniciamos app porque es horizontal o pausa: 1", ""},
        {"Fin animacion: lunaro", "the show has ended: lunaro"},
        {"MARCADOR ENCONTRADO: Lunaro_Tinto", ""},
        {"Iniciamos app porque es horizontal o pausa: 1", "the show starts"},
    };
    std::vector<std::string> printed;
    // One view serves the whole run, since what a line means depends on the lines before it.
    // Reordering the pairs or making a view per pair would change the expected results.
    app::live::UserView view([&](const std::string& line) { printed.push_back(line); }, false);
    for (const auto& [text, shown] : run) {
        SCOPED_TRACE(text);
        printed.clear();
        view.write(entry(text));
        // Looks at the first character, because shown is a plain C string and comparing it with ""
        // would compare addresses.
        if (*shown == '\0') {
            EXPECT_TRUE(printed.empty());
        } else {
            ASSERT_EQ(printed.size(), 1u);
            EXPECT_EQ(printed[0], std::string("   12.3 s  ") + shown);
        }
    }
}
