#pragma once

#include "base/sharedstate.h"
#include "configure/ui/configureeditors.h"
#include "params/configurestate.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"
#include "testpages.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace veltrio::test {

/// A shown, active window with page controls and the editors attached.
class EditorFixture : public ::testing::Test
{
protected:
    void attach()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ConfigureEditorContext context;
        context.state = &state;
        context.shared = &shared;
        context.messages = &messages;
        editors = attachConfigureEditors(window.page, context);
    }

    template<typename T>
    T *w(const QString &name)
    {
        return child<T>(&window, name);
    }

    /// Focus on \a box, then the keys, each sent to the widget with the focus.
    void type(QWidget *box, const QList<QPair<int, Qt::KeyboardModifiers>> &keys)
    {
        box->setFocus(Qt::TabFocusReason);
        for (const auto &[key, mods] : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }

    void typeText(QWidget *box, const char *text)
    {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    }

    void leave() { window.tabs->setFocus(Qt::TabFocusReason); }

    // Declared before the window, so the window (and the editors on it) go first.
    ConfigureState state;
    SharedState shared;
    RecordingMessages messages;
    EditorWindow window;
    ConfigureEditors *editors = nullptr;
};

} // namespace veltrio::test
