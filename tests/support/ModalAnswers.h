#pragma once

// The tests' answers to the modal dialogs and message boxes of the code they drive, given through the toolkit's own
// interception of modal dialogs: the programs show them as they do for a user, and each one is seen here as it is
// about to show. The test answers it (it does not show then, and ShowModal or wxMessageBox returns the answer) or
// lets it show. What was asked is kept.
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <functional>
#include <vector>

namespace guitest {

class ModalAnswers : public wxModalDialogHook {
public:
    // A message box's answer as wxMessageBox gives it: wxOK, wxYES, wxNO or wxCANCEL (a wxID_ answer is taken as it
    // is; wxID_NONE shows the box).
    using BoxAnswer = std::function<int(const wxString &text, const wxString &caption, long style)>;
    // A dialog's result, as ShowModal returns it (wxID_OK, wxID_CANCEL...); wxID_NONE shows the dialog.
    using DialogAnswer = std::function<int(wxDialog &dialog)>;

    // One message box or dialog that was about to show.
    struct Asked {
        bool box = false;
        // A box's caption, a dialog's title.
        wxString caption;
        // A box's text; empty for a dialog.
        wxString text;
        // A box's style (wxYES_NO, wxCANCEL, the icon...); 0 for a dialog.
        long style = 0;
        // The answer given, wxID_NONE where it showed.
        int answer = wxID_NONE;
    };

    // Questions are answered No and other boxes OK; dialogs show. Asked before the other hooks while it lives (the
    // last made of them first).
    ModalAnswers() { Register(); }
    ModalAnswers(const ModalAnswers &) = delete;
    ModalAnswers &operator=(const ModalAnswers &) = delete;

    void AnswerBoxes(BoxAnswer answer) { boxes = std::move(answer); }
    void AnswerDialogs(DialogAnswer answer) { dialogs = std::move(answer); }

    // Dialogs of class Dialog answered by `answer` (given the dialog as a Dialog), any other by `otherwise`.
    template <class Dialog, class Answer> static DialogAnswer Only(Answer answer, DialogAnswer otherwise = Show) {
        return [answer, otherwise](wxDialog &dialog) -> int {
            auto *wanted = dynamic_cast<Dialog *>(&dialog);
            return wanted ? static_cast<int>(answer(*wanted)) : otherwise(dialog);
        };
    }

    static int NoElseOk(const wxString &, const wxString &, long style) { return (style & wxYES_NO) ? wxNO : wxOK; }
    static int Cancel(wxDialog &) { return wxID_CANCEL; }
    static int Show(wxDialog &) { return wxID_NONE; }

    const std::vector<Asked> &AskedSoFar() const { return asked; }

protected:
    int Enter(wxDialog *dialog) override {
        Asked now;
        if (auto *box = dynamic_cast<wxMessageDialogBase *>(dialog)) {
            now.box = true;
            now.caption = box->GetCaption();
            now.text = box->GetMessage();
            now.style = box->GetMessageDialogStyle();
            now.answer = boxes ? ResultOf(boxes(now.text, now.caption, now.style)) : wxID_NONE;
        } else {
            now.caption = dialog->GetTitle();
            now.answer = dialogs ? dialogs(*dialog) : wxID_NONE;
        }
        asked.push_back(now);
        return now.answer;
    }

private:
    // The dialog's result for wxMessageBox's answer, which wxMessageBox turns back into the answer.
    static int ResultOf(int answer) {
        switch (answer) {
        case wxOK:
            return wxID_OK;
        case wxYES:
            return wxID_YES;
        case wxNO:
            return wxID_NO;
        case wxCANCEL:
            return wxID_CANCEL;
        default:
            return answer;
        }
    }

    BoxAnswer boxes = NoElseOk;
    DialogAnswer dialogs = Show;
    std::vector<Asked> asked;
};

} // namespace guitest
