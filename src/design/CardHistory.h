// TCardHistory: the undo and redo steps of a design panel, each kept as the card before and after.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class TGBasePanel;
class TGGraphicControl;
class TPicture;

// The card as the history keeps it: each object as the object stream writes it (zoom one, as
// in a card file), the run-time flags the stream leaves out, the selection and the background.
struct TCardState {
    struct Object {
        QByteArray Record; // the object's stream record, name included
        bool Locked = false;
        bool LockedMark = false; // the check mark of the object's "Locked" entry
        bool Unselectable = false;
        bool operator==(const Object& other) const = default;
    };
    QList<Object> Objects; // back to front
    QList<int> Selection;  // indices into Objects, in selection order
    QString Background;    // the background art's file, as the panel's owner names it
    std::shared_ptr<const TPicture> BackgroundPicture; // nullptr: none

    // The same card file and background (flags and selection aside).
    bool SameCard(const TCardState& other) const;
    // The same card, flags and all: what makes a step.
    bool SameContent(const TCardState& other) const;
};

// Every change the user makes to the panel's card becomes a step that can be undone and redone.
//
// Changes are gathered into steps in two ways. A user action that is known to be one step runs
// inside BeginStep/EndStep (TUndoStep): dragging or nudging the selection, placing an object,
// the keyboard's cut, paste and delete. A command chosen from a menu of the panel or of an
// object opens a step that ends once the program has finished with it, after any dialog the
// command opens. Changes reported outside both are recorded when the current event is done,
// as part of the newest step when nothing else happened since (a text box that fits itself to
// its new font when it is painted).
// A step compares the card as the stream writes it before and after, so a change is recorded
// even when its object never reports it, and an action that changed nothing leaves no step.
class TCardHistory : public QObject {
    Q_OBJECT
public:
    // At most this many steps; the oldest go first.
    static constexpr int MaxSteps = 100;
    // The data the steps themselves hold (the records and pictures each step changed) stays
    // under this many bytes, the oldest steps going first; the newest step always stays.
    static constexpr qsizetype MaxBytes = qsizetype(64) << 20;

    explicit TCardHistory(TGBasePanel& panel);
    ~TCardHistory() override;

    // The background art's file is the panel owner's to keep; the history reads it with each
    // step and gives it back on undo and redo (the picture itself it restores on the panel).
    std::function<QString()> BackgroundFile;
    std::function<void(const QString&)> SetBackgroundFile;
    // Runs after a step is recorded, undone or redone, after reported changes turned out to
    // change nothing, and when the history starts afresh or the card is saved.
    std::function<void()> OnChange;

    // One user action: the changes until the matching EndStep make one step named `name`
    // (nested calls join the outermost). Steps marked as a run (nudges by the arrow keys) join
    // the step before when that one was the same kind of run on the same selection and nothing
    // else happened in between.
    void BeginStep(const QString& name, bool run = false);
    void EndStep();
    // A command from a menu: the step ends once the program is back from it.
    void BeginCommand(const QString& name);
    // The panel reports a change (outside a step it is recorded once the event is done).
    void ChangeReported();

    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < steps_.size(); }
    QString UndoName() const;
    QString RedoName() const;
    void Undo();
    void Redo();

    // Starts afresh from the card as it is now, which counts as saved.
    void Reset();
    // The card as it is now is the one in the file.
    void MarkSaved();
    // True when the card is the saved one (or the one the history started from).
    bool AtSavedState() const;
    int StepCount() const { return static_cast<int>(steps_.size()); }
    // The bytes the steps hold (see MaxBytes).
    qsizetype StepBytes() const;
    // Capturing or restoring the card: what the panel reports meanwhile is the history's doing.
    bool Busy() const { return busy_ > 0; }

private:
    using TStatePtr = std::shared_ptr<const TCardState>;
    struct TStep {
        QString Name;
        TStatePtr Before, After;
        bool Run = false;
        qsizetype Bytes = 0;
    };

    TStatePtr Capture();
    // Brings the panel to a state, recreating only the objects whose records differ.
    void Restore(const TStatePtr& state);
    void RestoreObjects(const TCardState& state);
    // Takes the card as it is when the panel's objects are no longer the ones last seen (a card
    // read or objects removed behind the history's back), so undo and redo start from the truth.
    void Resync();
    // Records the card as a step named `name`; an empty name: changes reported outside any
    // user action.
    void Commit(QString name, bool run);
    void Trim();
    // Looks again once the event being handled is done (Check).
    void ScheduleCheck();
    void Check();
    // Records at once what is pending.
    void Flush();
    void Changed();

    TGBasePanel& panel_;
    QList<TStep> steps_;
    qsizetype position_ = 0; // steps done: steps_[position_ - 1] is the one Undo takes back
    TStatePtr current_;      // the card as it was when last recorded or restored
    TStatePtr saved_;
    QList<QPointer<TGGraphicControl>> liveObjects_; // the objects current_ describes
    QString stepName_;
    bool stepRun_ = false;
    int depth_ = 0;
    bool dirty_ = false;
    bool commandOpen_ = false;
    bool runOpen_ = false;
    bool followUp_ = false; // the newest step takes what the panel reports on its own
    int busy_ = 0;
    bool checkScheduled_ = false;
    int checkLoopLevel_ = 0; // the event loop the pending check belongs to
};

// One user action as one step of the panel's history (nothing happens without a panel).
class TUndoStep {
public:
    TUndoStep(TGBasePanel* panel, const QString& name, bool run = false);
    ~TUndoStep();
    TUndoStep(const TUndoStep&) = delete;
    TUndoStep& operator=(const TUndoStep&) = delete;

private:
    QPointer<TGBasePanel> panel_;
};
