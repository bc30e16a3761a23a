// The nets folder's library starts here.
