// SPDX-License-Identifier: GPL-3.0-or-later
// The one way through which the window shows a kind of dialog (the file
// dialogs, the message boxes, the printing dialogs): a handler, by default the
// program's own, which shows the real dialog, and which a test replaces to
// answer the dialogs instead of a user.
//
//     using FileDialogSeam = DialogSeam<showFileDialog>;
//     FileDialogSeam::show(request);                    // the window
//     FileDialogSeam::Substitute answers{scriptedFile}; // a test, while it lives
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace quorvel::shell {

/// The seam of the dialogs that `ProgramHandler` (a function) shows.
template <auto ProgramHandler>
class DialogSeam {
public:
    /// Shows a dialog as ProgramHandler does, with its arguments and result.
    using Handler = std::function<std::remove_pointer_t<decltype(ProgramHandler)>>;

    DialogSeam() = delete;

    /// Shows a dialog through the current handler.
    template <typename... Arguments>
    static decltype(auto) show(Arguments&&... arguments)
    {
        return current()(std::forward<Arguments>(arguments)...);
    }

    /// Puts `handler` in place of the current handler and returns the one it
    /// replaced. An empty handler brings back the program's own.
    static Handler replace(Handler handler)
    {
        Handler previous = std::move(current());
        current() = handler ? std::move(handler) : Handler(ProgramHandler);
        return previous;
    }

    /// A handler in place for as long as this object lives; the handler before
    /// it comes back when it goes.
    class Substitute {
    public:
        explicit Substitute(Handler handler) : previous_(replace(std::move(handler))) {}
        ~Substitute() { replace(std::move(previous_)); }
        Substitute(const Substitute&) = delete;
        Substitute& operator=(const Substitute&) = delete;

    private:
        Handler previous_;
    };

private:
    static Handler& current()
    {
        static Handler handler = ProgramHandler;
        return handler;
    }
};

}  // namespace quorvel::shell
