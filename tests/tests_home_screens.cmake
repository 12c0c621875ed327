# Tests of the home_screens area.
