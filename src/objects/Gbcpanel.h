// TGBusinessCardPanel: the card's design panel: the drawing tools and the personal information.
#pragma once

#include "design/Gbasepnl.h"

#include <array>

namespace CardEnums {
Q_NAMESPACE
enum TLPanelState {
    psPointing, psLabel, psSymbolLabel, psMultiLineLabel, psRectangle, psEllipse,
    psRoundRectangle, psLine, psImage, psSuperShape
};
Q_ENUM_NS(TLPanelState)
} // namespace CardEnums
using namespace CardEnums;

class TGBusinessCardPanel : public TGBasePanel {
    Q_OBJECT
    Q_PROPERTY(CardEnums::TLPanelState PanelState READ PanelState WRITE SetPanelState)
public:
    explicit TGBusinessCardPanel(TComponentBase* owner = nullptr);

    TLPanelState PanelState() const { return panelState_; }
    void SetPanelState(TLPanelState state);

    // Name, Company, Title, Address 1-3, Phone 1-2, E-mail, Fax.
    std::array<QString, 10> PersonalInfo;

    void CreateObjectInRect(const TRect& r) override;

    // How a drawing tool makes its object; the object kinds install theirs as they come.
    using TToolFactory = std::function<void(TGBusinessCardPanel& panel, const TRect& r)>;
    static void SetToolFactory(TLPanelState state, TToolFactory factory);

    // Registers the classes a card file may hold (done by the constructor).
    static void RegisterCardClasses();

private:
    TLPanelState panelState_ = psPointing;
};
