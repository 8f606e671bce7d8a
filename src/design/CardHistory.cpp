// The card panel's undo and redo history: capturing the card, recording steps, restoring them.
#include "design/CardHistory.h"

#include "design/GGraphc.h"
#include "design/GHandle.h"
#include "design/Gbasepnl.h"
#include "design/ObjStream.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Pictures.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QTimer>

namespace {

const QString UnnamedStep = QStringLiteral("Change");

struct TBusy {
    int& count;
    explicit TBusy(int& c) : count(c) { ++count; }
    ~TBusy() { --count; }
};

int LoopLevel() {
    return QThread::currentThread()->loopLevel();
}

// What a state holds beyond the one before it: the records (and the picture) it does not share.
qsizetype BytesAdded(const TCardState& before, const TCardState& after) {
    QSet<const char*> shared;
    for (const TCardState::Object& o : before.Objects)
        shared.insert(o.Record.constData());
    qsizetype bytes = 0;
    for (const TCardState::Object& o : after.Objects)
        if (!shared.contains(o.Record.constData())) bytes += o.Record.size();
    if (after.BackgroundPicture && after.BackgroundPicture != before.BackgroundPicture)
        bytes +=
            qsizetype(after.BackgroundPicture->Width()) * after.BackgroundPicture->Height() * 4;
    return bytes;
}

} // namespace

// ---- TCardState -------------------------------------------------------------------------------

bool TCardState::SameCard(const TCardState& other) const {
    if (Background != other.Background || Objects.size() != other.Objects.size()) return false;
    for (qsizetype i = 0; i < Objects.size(); ++i)
        if (Objects[i].Record != other.Objects[i].Record) return false;
    return true;
}

bool TCardState::SameContent(const TCardState& other) const {
    return Background == other.Background && Objects == other.Objects;
}

// ---- TCardHistory -----------------------------------------------------------------------------

TCardHistory::TCardHistory(TGBasePanel& panel) : panel_(panel) {
    current_ = saved_ = std::make_shared<TCardState>();
}

TCardHistory::~TCardHistory() = default;

QString TCardHistory::UndoName() const {
    return CanUndo() ? steps_[position_ - 1].Name : QString();
}

QString TCardHistory::RedoName() const {
    return CanRedo() ? steps_[position_].Name : QString();
}

TCardHistory::TStatePtr TCardHistory::Capture() {
    const TBusy busy(busy_);
    auto state = std::make_shared<TCardState>();
    QList<TGGraphicControl*> objects;
    // The records of the card before are shared where they are the same, so a step costs only
    // what it changed.
    const QList<TCardState::Object>& previous = current_->Objects;
    QSet<QByteArray> previousRecords; // filled once a record is not where it was
    panel_.ReadObjectsAtZoomOne([&](const QList<TGGraphicControl*>& list) {
        objects = list;
        for (qsizetype i = 0; i < list.size(); ++i) {
            TGGraphicControl* o = list[i];
            TCardState::Object object;
            TWriter writer(object.Record);
            writer.WriteComponent(*o);
            if (i < previous.size() && previous[i].Record == object.Record) {
                object.Record = previous[i].Record;
            } else {
                if (previousRecords.isEmpty())
                    for (const TCardState::Object& p : previous)
                        previousRecords.insert(p.Record);
                if (auto it = previousRecords.constFind(object.Record);
                    it != previousRecords.cend())
                    object.Record = *it;
            }
            object.Locked = o->Locked;
            // A menu not made yet has its mark off (TMenuPart): it is not made for this.
            const QAction* mark = o->LockedItem.Built();
            object.LockedMark = mark && mark->isChecked();
            object.Unselectable = o->Unselectable;
            state->Objects.append(object);
        }
    });
    for (TGGraphicControl* o : panel_.SelectionHandle->Selection)
        if (const qsizetype i = objects.indexOf(o); i >= 0) state->Selection.append(int(i));

    state->Background = BackgroundFile ? BackgroundFile() : QString();
    if (state->Background == current_->Background)
        state->BackgroundPicture = current_->BackgroundPicture;
    else if (!panel_.ColorPicture().Empty())
        state->BackgroundPicture = std::make_shared<TPicture>(panel_.ColorPicture());
    liveObjects_ = {objects.begin(), objects.end()};
    return state;
}

void TCardHistory::Resync() {
    const QList<TGGraphicControl*> objects = panel_.DesignObjects();
    bool same = objects.size() == liveObjects_.size();
    for (qsizetype i = 0; same && i < objects.size(); ++i)
        same = liveObjects_[i] == objects[i];
    if (!same) current_ = Capture();
}

void TCardHistory::BeginStep(const QString& name, bool run) {
    if (depth_++ > 0) return;
    // A change reported before this action is no part of it; and the action starts from the
    // card as it is (zooming, for one, refits text boxes without a step).
    if (dirty_) Commit(QString(), false);
    followUp_ = false;
    current_ = Capture();
    stepName_ = name;
    stepRun_ = run;
    if (!run) runOpen_ = false;
}

void TCardHistory::EndStep() {
    if (depth_ == 0 || --depth_ > 0) return;
    Commit(stepName_, stepRun_);
}

void TCardHistory::BeginCommand(const QString& name) {
    // The command before is over once the next one is chosen.
    if (commandOpen_) {
        commandOpen_ = false;
        EndStep();
    }
    commandOpen_ = true;
    BeginStep(name);
    ScheduleCheck();
}

void TCardHistory::ChangeReported() {
    if (busy_) return;
    dirty_ = true;
    if (depth_ == 0) ScheduleCheck();
}

void TCardHistory::ScheduleCheck() {
    if (checkScheduled_) return;
    checkScheduled_ = true;
    checkLoopLevel_ = LoopLevel();
    QTimer::singleShot(0, this, &TCardHistory::Check);
}

void TCardHistory::Check() {
    // A dialog the command opened runs an event loop of its own: the command is not over yet.
    if (busy_ || LoopLevel() > checkLoopLevel_ || QApplication::activeModalWidget()) {
        QTimer::singleShot(50, this, &TCardHistory::Check);
        return;
    }
    checkScheduled_ = false;
    Flush();
}

void TCardHistory::Flush() {
    if (busy_) return;
    if (commandOpen_) {
        commandOpen_ = false;
        EndStep();
    } else if (dirty_ && depth_ == 0) {
        Commit(QString(), false);
    }
}

void TCardHistory::Commit(QString name, bool run) {
    dirty_ = false;
    stepName_.clear();
    const TStatePtr before = current_;
    const TStatePtr after = Capture();
    current_ = after;
    if (after->SameContent(*before)) {
        // Reported, but nothing changed (a text box that settles back when it is painted): the
        // card may well be the saved one still.
        if (name.isEmpty()) Changed();
        return;
    }

    steps_.resize(position_);
    TStep* last = steps_.isEmpty() ? nullptr : &steps_.last();
    // What objects do on their own once a step is over (a text fitting its box to a new font
    // when it is painted) belongs to that step; so does the next nudge of a run of arrow presses.
    const bool followUp = name.isEmpty() && followUp_ && last;
    const bool runGoesOn = run && runOpen_ && last && last->Run && last->Name == name &&
                           last->After->Selection == before->Selection;
    bool stepGoesOn = true;
    if (followUp || runGoesOn) {
        if (after->SameContent(*last->Before)) {
            // Back where the step began: no step at all.
            steps_.removeLast();
            stepGoesOn = false;
        } else {
            last->After = after;
            last->Bytes = BytesAdded(*last->Before, *after);
        }
    } else {
        steps_.append(
            {name.isEmpty() ? UnnamedStep : name, before, after, run, BytesAdded(*before, *after)});
    }
    position_ = steps_.size();
    runOpen_ = run && stepGoesOn;
    followUp_ = stepGoesOn;
    Trim();
    Changed();
}

qsizetype TCardHistory::StepBytes() const {
    qsizetype total = 0;
    for (const TStep& s : steps_)
        total += s.Bytes;
    return total;
}

void TCardHistory::Trim() {
    while (steps_.size() > MaxSteps || (steps_.size() > 1 && StepBytes() > MaxBytes)) {
        steps_.removeFirst();
        --position_;
    }
}

void TCardHistory::Undo() {
    Flush();
    if (depth_ > 0 || !CanUndo()) return;
    --position_;
    runOpen_ = followUp_ = false;
    Restore(steps_[position_].Before);
    Changed();
}

void TCardHistory::Redo() {
    Flush();
    if (depth_ > 0 || !CanRedo()) return;
    ++position_;
    runOpen_ = followUp_ = false;
    Restore(steps_[position_ - 1].After);
    Changed();
}

void TCardHistory::Restore(const TStatePtr& state) {
    Resync();
    const TBusy busy(busy_);
    TGHandle* handle = panel_.SelectionHandle;
    handle->Dragging = false;
    handle->KeyMoving = false;
    panel_.ClearSelection();
    try {
        RestoreObjects(*state);
    } catch (...) {
        // Whatever the panel holds now is what the history goes on from.
        current_ = Capture();
        panel_.Invalidate();
        throw;
    }
    if (state->BackgroundPicture != current_->BackgroundPicture) {
        if (state->BackgroundPicture)
            panel_.SetColorPicture(*state->BackgroundPicture);
        else
            panel_.ClearColorPicture();
    }
    if (state->Background != current_->Background && SetBackgroundFile)
        SetBackgroundFile(state->Background);
    current_ = state;
    panel_.Invalidate();
}

void TCardHistory::RestoreObjects(const TCardState& state) {
    // Objects whose records are wanted stay as they are; the others go, and the wanted records
    // no object has are read back, names and all.
    const QList<TCardState::Object>& want = state.Objects;
    QHash<QByteArray, QList<int>> wanted;
    for (int j = 0; j < want.size(); ++j)
        wanted[want[j].Record].append(j);
    QList<TGGraphicControl*> placed(want.size(), nullptr);
    const QList<TCardState::Object>& have = current_->Objects;
    const QList<QPointer<TGGraphicControl>> live = std::exchange(liveObjects_, {});
    for (qsizetype i = 0; i < live.size(); ++i) {
        auto it = wanted.find(have[i].Record);
        if (it != wanted.end() && !it->isEmpty())
            placed[it->takeFirst()] = live[i];
        else
            delete live[i].data();
    }
    QByteArray stream;
    stream.append(char(vaList));
    QList<int> missing;
    for (int j = 0; j < want.size(); ++j)
        if (!placed[j]) {
            missing.append(j);
            stream.append(want[j].Record);
        }
    stream.append(char(vaNull));
    if (!missing.isEmpty()) {
        TReader reader(stream);
        reader.Owner = panel_.Owner();
        reader.Parent = &panel_;
        const QList<TComponentBase*> read = reader.ReadComponentList();
        for (qsizetype k = 0; k < read.size() && k < missing.size(); ++k) {
            auto* o = dynamic_cast<TGGraphicControl*>(read[k]);
            if (!o) continue;
            placed[missing[k]] = o;
            panel_.HookObjectEvents(o);
            o->ZoomTo(panel_.ZoomFactor);
            // Back where it was, as if it had never left: its first paint is no change.
            o->SavedBounds = o->BoundsRect();
        }
    }
    if (placed.contains(nullptr)) throw Exception(QLatin1String(StreamErrors::ReadError));

    for (int j = 0; j < placed.size(); ++j) {
        placed[j]->Locked = want[j].Locked;
        // A menu is made only to show a mark that is on; one not made yet shows it off.
        if (want[j].LockedMark || placed[j]->LockedItem.Built())
            if (placed[j]->LockedItem) placed[j]->LockedItem->setChecked(want[j].LockedMark);
        placed[j]->Unselectable = want[j].Unselectable;
    }
    // Back to front as they were: the objects read back go under the ones above them, and
    // only when the others changed order too (a step of the z-order) does every object move.
    if (panel_.DesignObjects() != placed) {
        for (qsizetype k = missing.size() - 1; k >= 0; --k)
            if (const int j = missing[k]; j + 1 < placed.size())
                placed[j]->stackUnder(placed[j + 1]);
        if (panel_.DesignObjects() != placed)
            for (TGGraphicControl* o : placed)
                o->raise();
    }
    TGHandle* handle = panel_.SelectionHandle;
    handle->raise();
    for (int i : state.Selection)
        if (i < placed.size()) handle->Select(placed[i]);
    liveObjects_ = {placed.begin(), placed.end()};
}

void TCardHistory::Reset() {
    steps_.clear();
    position_ = 0;
    dirty_ = false;
    runOpen_ = followUp_ = false;
    current_ = saved_ = Capture();
    Changed();
}

void TCardHistory::MarkSaved() {
    Flush();
    runOpen_ = followUp_ = false;
    // The card may have lost objects on the way to the file (those off the card).
    current_ = saved_ = Capture();
    Changed();
}

bool TCardHistory::AtSavedState() const {
    return current_->SameCard(*saved_);
}

void TCardHistory::Changed() {
    if (OnChange) OnChange();
}

// ---- TUndoStep --------------------------------------------------------------------------------

TUndoStep::TUndoStep(TGBasePanel* panel, const QString& name, bool run) : panel_(panel) {
    if (panel_) panel_->History().BeginStep(name, run);
}

TUndoStep::~TUndoStep() {
    if (!panel_) return;
    try {
        panel_->History().EndStep();
    } catch (const std::exception& e) {
        // An object that cannot be written is no reason to lose the action's own work.
        qWarning("The step could not be recorded: %s", e.what());
    }
}
