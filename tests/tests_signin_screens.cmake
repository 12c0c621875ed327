# Tests of the signin_screens area.
