# Sourced by the screenshot scripts with their arguments, BUILD_DIR OUT_DIR: checks them and
# sets build_dir, out_dir (absolute, created), program and save_dir (a temporary folder removed
# on exit). drive_flags, an array the script may fill, goes on every driver run.
if [[ $# -ne 2 ]]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
build_dir=$1
out_dir=$(mkdir -p "$2" && cd "$2" && pwd)
program="$build_dir/morunda"
if [[ ! -x "$program" ]]; then
    echo "$0: no program at $program (build the morunda target first)" >&2
    exit 1
fi
save_dir=$(mktemp -d)
trap 'rm -rf "$save_dir"' EXIT
drive_flags=()

# Runs the driver on the commands read from stdin; fails on any answer that is not ok.
drive() {
    local answers
    answers=$("$program" --offscreen --control --save-dir "$save_dir" --log-level warn \
        "${drive_flags[@]}" "$@")
    if grep -q '"ok":false' <<<"$answers"; then
        echo "$0: the driver refused a command:" >&2
        grep '"ok":false' <<<"$answers" >&2
        exit 1
    fi
}

shot() { echo "{\"cmd\":\"screenshot\",\"file\":\"$out_dir/$1\"}"; }

# The next drive starts on a new, empty save folder: a first start of the game.
fresh_save() {
    rm -rf "$save_dir"
    save_dir=$(mktemp -d)
}
