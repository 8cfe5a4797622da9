; Prints "Hi" and a line feed.
    print "Hi\n"
    halt
