 Punti intersezione tracce attive                                               
    3
100
    3
    1   -0.0005    0.0000
    2    2.9995    3.0000
    3    0.0000    3.0000
