; Expects the two numbers 6 and 28: ten "ok" lines when both are right,
; nothing otherwise.
.cell n
.cell right
.cell t
.cell left               ; "ok" lines still to print

    geti $ n
    == $ n @ 6 $ right
    geti $ n
    == $ n @ 28 $ t
    * $ right $ t $ right   ; 1 only when both are right
    if $ right @ award
    halt
award:
    = $ left @ 10
again:
    print "ok\n"
    - $ left @ 1 $ left
    if $ left @ again
    halt
