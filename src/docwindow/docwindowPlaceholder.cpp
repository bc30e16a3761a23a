// The docwindow folder's library starts here.
