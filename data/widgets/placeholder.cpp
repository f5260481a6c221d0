// The widgets library needs at least one source until its windows arrive.
