#!/usr/bin/env bash
# Checks that includes point one way, down the layers of ARCHITECTURE.md:
#
#   state  <  resources  <  adapter  <  traces  <  settings  <  display  <  files
#   <  output  <  instrument  <  app  <  script  <  main.cpp
#
# A file may include headers of its own folder and of folders to the left of
# it, never of one to its right. The core folders (state to files) include no
# Qt header at all; output/ and instrument/ may use Qt Gui and Print Support
# but no Qt Widgets header (and so none of the printer dialogs).
#
# Three rules keep the program's behaviour in one place: the window (app/)
# defines no handler of a control (MainWindow::..._Click, _Change, _Scroll,
# _Mouse..., _Timer, _Load: they are the instrument's), no function in
# instrument/ calls a handler by name, and the benchmarks
# (bench/) and the fuzz target (fuzz/) include no test header: they drive the
# program's own instrument, never a copy of its wiring.
#
# Usage: tools/check_layout.sh [ROOT]   (ROOT defaults to the project's root)
# Prints one line per wrong include and exits 1 when there is any.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

layers=(state resources adapter traces settings display files output instrument app script)
core=(state resources adapter traces settings display files)

rank_of() {
    local i
    for i in "${!layers[@]}"; do
        [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}

is_core() {
    local c
    for c in "${core[@]}"; do [ "$c" = "$1" ] && return 0; done
    return 1
}

# The Qt Widgets headers by name (QWidget, QScrollBar, ...), from the
# installed Qt where it can be found.
widgets_dir=$(find /usr/include -maxdepth 3 -type d -name QtWidgets 2>/dev/null | head -n1)
is_widgets_header() {
    local h=$1
    case "$h" in
        QtWidgets/*|QtWidgets) return 0 ;;
        QAbstractPrintDialog|QPrintDialog|QPageSetupDialog|QPrintPreviewDialog|QPrintPreviewWidget) return 0 ;;
    esac
    [ -n "$widgets_dir" ] && [ -e "$widgets_dir/$h" ]
}

problems=0
report() {
    echo "$1"
    problems=$((problems + 1))
}

check_file() {
    local file=$1 folder=$2 own_rank=$3
    local line_no=0 line target target_folder target_rank header
    while IFS= read -r line || [ -n "$line" ]; do
        line_no=$((line_no + 1))
        if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            target=${BASH_REMATCH[1]}
            [[ $target == */* ]] || continue
            target_folder=${target%%/*}
            target_rank=$(rank_of "$target_folder")
            [ "$target_rank" -lt 0 ] && continue
            if [ "$target_rank" -gt "$own_rank" ] || { [ "$target_rank" -eq "$own_rank" ] && [ "$target_folder" != "$folder" ]; }; then
                report "$file:$line_no: $folder/ may not include $target (a higher layer)"
            fi
        elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z0-9_/]*)\> ]]; then
            header=${BASH_REMATCH[1]}
            if is_core "$folder"; then
                report "$file:$line_no: $folder/ is window-free and includes no Qt header: <$header>"
            elif { [ "$folder" = output ] || [ "$folder" = instrument ]; } && is_widgets_header "$header"; then
                report "$file:$line_no: $folder/ may use Qt Gui and Print Support, not Qt Widgets: <$header>"
            fi
        fi
    done < "$file"
}

for folder in "${layers[@]}"; do
    [ -d "$folder" ] || continue
    rank=$(rank_of "$folder")
    while IFS= read -r -d '' file; do
        check_file "$file" "$folder" "$rank"
    done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
done

# No handler body in the window.
if [ -d app ]; then
    while IFS= read -r hit; do
        report "${hit%%:*}:$(echo "$hit" | cut -d: -f2): app/ defines a handler; handlers are the instrument's"
    done < <(grep -rnE '^[^/]*MainWindow::[A-Za-z0-9_]+_(Click|Change|Scroll|Mouse[A-Za-z]*|Timer|Load)[[:space:]]*\(' app \
                 --include='*.cpp' --include='*.h' | grep -v ';[[:space:]]*$')
fi

# A handler never runs another handler by name to borrow what it does: the
# operation has a name of its own, or the panel is clicked or set, as the
# user would (the handler table's &I:: entries and the definitions aside,
# in the source files and inline in the headers; the headless instrument
# starts its instrument with the load handler, as the window does).
if [ -d instrument ]; then
    while IFS= read -r hit; do
        report "${hit%%:*}:$(echo "$hit" | cut -d: -f2): instrument/ calls a handler by name; call the operation it names, or click or set the control through the panel"
    done < <(grep -rnP '^(?![[:space:]]*//).*(?<!Instrument::)(?<!&I::)(?<!\bvoid )(?<!\bbool )(?<!\bint )(?<!\binstrument_\.)\b[A-Za-z0-9_]+_(Click|Change|Timer|Mouse(Down|Move|Up)|Load)[[:space:]]*\(' instrument \
                 --include='*.cpp' --include='*.h')
fi

# No test header in the benchmarks or the fuzz target.
for folder in bench fuzz; do
    [ -d "$folder" ] || continue
    while IFS= read -r hit; do
        report "${hit%%:*}:$(echo "$hit" | cut -d: -f2): $folder/ includes a test header; drive the instrument instead"
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?(tests/|fake_form\.h|wired_form\.h|window_fixture\.h)' \
                 "$folder" --include='*.cpp' --include='*.h')
done

if [ "$problems" -gt 0 ]; then
    echo "layout check: $problems problem(s); see ARCHITECTURE.md" >&2
    exit 1
fi
echo "layout check: every include points down"
