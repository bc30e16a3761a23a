// The process document comes here.
