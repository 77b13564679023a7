// The object every precompiled header of the tests belongs to; it holds nothing itself.
