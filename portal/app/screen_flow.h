#pragma once

#include "portal/base/portal_context.h"
#include "portal/catalog/course_table.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace zentrova::portal::app {

// Runs the portal's screens one after another: each is shown modally, and
// when it hands over (unloads itself naming the next screen) the next one
// is made afresh and shown. The flow ends when a screen closes without
// naming a successor.
class ScreenFlow final : public Navigator {
public:
    explicit ScreenFlow(catalog::CourseTable courses);
    // The portal the screens work on; set once, before run.
    void attach(PortalContext& context) { context_ = &context; }

    void showNext(ScreenId screen) override;
    void showOnTop(ScreenId screen) override;
    // Builds the screen for an id; nothing for a screen this build lacks.
    std::unique_ptr<QDialog> make(ScreenId screen);
    // Shows screens from first on until one closes without a successor.
    void run(ScreenId first);

    // Told of every screen as it is shown (the demo tour takes pictures).
    std::function<void(ScreenId, QDialog&)> onShown;

private:
    PortalContext* context_ = nullptr;
    catalog::CourseTable courses_;
    ScreenId next_ = ScreenId::None;
};

} // namespace zentrova::portal::app
