; Task: print the squares of 1 to 12, one per line.
; Reads twelve integers with geti and prints "ok" for each one that equals
; i*i. Ten or more "ok" lines give full marks, fewer one point each.
.const COUNT 12
.cell i = 1
.cell answer
.cell square
.cell t

next:
    geti $ answer
    * $ i $ i $ square
    == $ answer $ square $ t
    if $ t @ right
    jmp @ advance
right:
    print "ok\n"
advance:
    + $ i @ 1 $ i
    < @ COUNT $ i $ t
    if $ t @ -1              ; i > COUNT: done
    jmp @ next
