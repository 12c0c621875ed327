# Tests of the home_services area.
