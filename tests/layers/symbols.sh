#!/bin/sh
# Checks the layer libraries at link level: no archive may use a function or object that
# only a layer outside its own list defines (an upward call declared by hand, without the
# include that the compiler would refuse).
#   symbols.sh <nm> <archive folder> <layer>:<dep>,<dep>,... ...
# Archives are <archive folder>/libwaveguide_<layer>.a. Prints each offending symbol and
# exits with status 1.
set -eu
nm=$1 dir=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for spec in "$@"; do
    layer=${spec%%:*}
    a=$dir/libwaveguide_$layer.a
    [ -f "$a" ] || { echo "symbols: no archive $a"; exit 1; }
    # Strong definitions (text, data, bss, read-only), and the undefined references.
    "$nm" -g --defined-only "$a" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }' | sort -u > "$tmp/def.$layer"
    "$nm" -g --undefined-only "$a" 2>/dev/null | awk '$1 == "U" { print $2 }' | sort -u > "$tmp/und.$layer"
done
status=0
for spec in "$@"; do
    layer=${spec%%:*}
    deps=$(echo "${spec#*:}" | tr ',' ' ')
    # What this layer may take: its own and its layers' definitions.
    cat "$tmp/def.$layer" > "$tmp/may"
    for d in $deps; do cat "$tmp/def.$d" >> "$tmp/may"; done
    sort -u -o "$tmp/may" "$tmp/may"
    comm -23 "$tmp/und.$layer" "$tmp/may" > "$tmp/missing"
    for spec2 in "$@"; do
        other=${spec2%%:*}
        comm -12 "$tmp/missing" "$tmp/def.$other" > "$tmp/up"
        if [ -s "$tmp/up" ]; then
            status=1
            while read -r sym; do
                echo "symbols: $layer uses $(echo "$sym" | c++filt) of $other"
            done < "$tmp/up"
        fi
    done
done
[ $status = 0 ] && echo "symbols: $# layer libraries keep to the layer order"
exit $status
