# Tests of the signin_services area.
