# Turns every C++ block of a Markdown file (a fence opened by ```cpp) into one GoogleTest
# case, so that the examples of the README are compiled and run as they are written.
#   awk -v out=<generated .cpp> -f snippets.awk README.md
# A block is a sequence of statements; its #include lines are gathered at the top of the
# generated file. The case is named after the heading above the block (words joined in
# camel case, a number appended when a section holds several blocks), and #line
# directives point compiler messages at the README's own lines.

function camel(s,    parts, k, n, r) {
    n = split(s, parts, /[^A-Za-z0-9]+/)
    r = ""
    for (k = 1; k <= n; ++k)
        r = r toupper(substr(parts[k], 1, 1)) substr(parts[k], 2)
    return r
}

BEGIN { nblk = 0; fence = 0; heading = "Top" }

/^```/ {
    if (!fence) {
        fence = 1
        if ($0 ~ /^```(cpp|c\+\+)[ \t]*$/) {
            collect = 1
            ++nblk
            name = heading
            if (++count[heading] > 1) name = name count[heading]
            names[nblk] = name
            body[nblk] = "#line " (NR + 1) " \"" FILENAME "\"\n"
        }
    } else {
        fence = 0
        collect = 0
    }
    next
}

!fence && /^#+[ \t]/ { heading = camel(substr($0, index($0, " ") + 1)); next }

collect {
    if ($0 ~ /^[ \t]*#[ \t]*include/) {
        if (!($0 in seen)) { seen[$0] = 1; includes = includes $0 "\n" }
        body[nblk] = body[nblk] "\n"          # keeps the line numbers of what follows
    } else {
        body[nblk] = body[nblk] $0 "\n"
    }
}

END {
    if (fence) { print FILENAME ": unterminated code fence" > "/dev/stderr"; exit 1 }
    if (nblk == 0) { print FILENAME ": no C++ block" > "/dev/stderr"; exit 1 }
    printf "// Generated from %s by snippets.awk; edit the README, not this file.\n", FILENAME > out
    printf "#include <gtest/gtest.h>\n%s\n", includes > out
    for (k = 1; k <= nblk; ++k)
        printf "TEST(ReadmeSnippet, %s)\n{\n%s}\n\n", names[k], body[k] > out
}
