#!/usr/bin/env bash
# The layout check passes on a tree whose includes point down and names each
# include that points up or pulls Qt Widgets into window-free code, each
# handler defined in the window, each handler the instrument calls by name,
# and each test header in bench/ or fuzz/.
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{state,adapter,display,output,instrument,app,script,bench,fuzz}

printf '#include "state/variant.h"\n#include <cstdint>\n' > "$tree/state/good.h"
printf '#include "state/good.h"\n' > "$tree/adapter/good.h"
printf '#include "adapter/good.h"\n#include "state/good.h"\n' > "$tree/display/good.cpp"
printf '#include <QImage>\n#include <QPrinter>\n#include "display/good.h"\n' > "$tree/output/good.cpp"
printf '#include <QImage>\n#include "output/good.h"\nconst Handler h[] = {{ctl::RUN_BUTTON, E::click, &I::RUN_BUTTON_Click}};\nvoid Instrument::STOP_BUTTON_Click() { pause(); }  // PAUSE\n// Check1_Click() redraws\n' > "$tree/instrument/good.cpp"
printf '#include <QWidget>\n#include "instrument/good.h"\nvoid MainWindow::closeEvent(QCloseEvent*) {}\n    void RUN_BUTTON_Click();\n' > "$tree/app/good.cpp"
printf '    void Command30_Click() { display_.press_mode(a, blank); }  // BLANK\n    bool close_requested();\n' > "$tree/instrument/good.h"
printf '#include "instrument/good.h"\n#include <benchmark/benchmark.h>\n' > "$tree/bench/good.cpp"
printf '#include "app/main_window.h"\n' > "$tree/script/good.cpp"
if ! out=$("$check" "$tree"); then
    echo "a tree whose includes point down was refused:"; echo "$out"; exit 1
fi

printf '#include "adapter/port_io.h"\n' > "$tree/state/up.h"
printf '\n#include "app/main_window.h"\n' > "$tree/display/window.cpp"
printf '#include <QScrollBar>\n' > "$tree/display/widget.cpp"
printf '#include <QString>\n' > "$tree/adapter/qt.cpp"
printf '#include <QPrintDialog>\n#include <QWidget>\n' > "$tree/output/dialog.cpp"
printf '#include "script/state_dump.h"\n' > "$tree/app/up.cpp"
printf '#include <QComboBox>\n#include "app/main_window.h"\n' > "$tree/instrument/widgets.cpp"
printf '// run\nvoid MainWindow::RUN_BUTTON_Click()\n{\n}\nvoid MainWindow::Picture1_MouseDown(int b)\n' > "$tree/app/handlers.cpp"
printf 'void Instrument::open_traces_Click()\n{\n    STOP_BUTTON_Click();\n    panel_.click(ctl::Command3);\n    Combo2_Change(); }\n' > "$tree/instrument/borrow.cpp"
printf '    void Command18_Click() { Command30_Click(); }\n    void hint() { other_.STOP_BUTTON_Click(); }\n' > "$tree/instrument/borrow.h"
printf '#include "../tests/core/wired_form.h"\n' > "$tree/bench/copy.cpp"
printf '#include "fake_form.h"\n' > "$tree/fuzz/copy.cpp"
out=$("$check" "$tree")
status=$?
[ "$status" -eq 1 ] || { echo "wrong includes passed (status $status):"; echo "$out"; exit 1; }
for expected in "state/up.h:1:" "display/window.cpp:2:" "display/widget.cpp:1:" "adapter/qt.cpp:1:" \
                "output/dialog.cpp:1:" "output/dialog.cpp:2:" "app/up.cpp:1:" "instrument/widgets.cpp:1:" \
                "instrument/widgets.cpp:2:" "app/handlers.cpp:2:" "app/handlers.cpp:5:" "bench/copy.cpp:1:" \
                "fuzz/copy.cpp:1:" "instrument/borrow.cpp:3:" "instrument/borrow.cpp:5:" "instrument/borrow.h:1:" "instrument/borrow.h:2:"; do
    grep -q "^$expected" <<<"$out" || { echo "not reported: $expected"; echo "$out"; exit 1; }
done
[ "$(grep -c . <<<"$out")" -eq 17 ] || { echo "more reported than is wrong:"; echo "$out"; exit 1; }
echo "ok"
