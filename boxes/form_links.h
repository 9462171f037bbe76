// How a form reaches the main job screen and the forms of other folders: through the small
// interface and the hooks here, which the program's composition root sets once at start.
// A form never writes another form's controls.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace core {
struct ClientRecord;
}  // namespace core

namespace boxes {

// What the other forms ask of the main job screen.
class MainScreen {
  public:
    virtual ~MainScreen() = default;

    // Starts a new job for client number clientNo (its record rec) on the main form, also
    // when the main form was showing a stored job, and puts the focus on the first job field.
    virtual void TakeClientIntoNewJob(const core::ClientRecord& rec, int clientNo) = 0;
    // The company name of the foot line's banner (between the two small squares).
    virtual void SetCompanyName(const std::string& companyName) = 0;
    // Makes the banner visible.
    virtual void ShowCompanyBanner() = 0;
    // The three tones and "Maximum of 32000 jobs per day" box.
    virtual void WarnJobLimit() = 0;
    // Brings the main form to the front with the focus it had.
    virtual void Activate() = 0;
    // After the client file was compressed: a new job on the screen takes its client's new
    // number (newNumberOf(old), 0 for a removed client, whose job then needs a client again).
    // A stored job keeps the number it was saved with.
    virtual void FollowClientRenumbering(const std::function<int(int)>& newNumberOf) = 0;
};

// The hooks between the folders of forms. Each one is empty until the composition root sets
// it; callers treat an empty hook as a form that is not part of this program.
struct FormLinks {
    // The main job screen, loaded on first use.
    std::function<MainScreen&()> mainScreen;
    // The active client list, modeless; loaded when it is not open.
    std::function<void()> showClientList;
    // The help viewer on AppState HelpTopic of HelpFileName, modeless.
    std::function<void()> showHelpViewer;
    // Loads the calendar without showing it (at program start).
    std::function<void()> loadCalendarHidden;
};

FormLinks& links();

// The main job screen through links().mainScreen.
MainScreen& mainScreen();

}  // namespace boxes
