<?xml version="1.0" encoding="UTF-8"?>
<!-- The year page: its share, artists, the artists formed and disbanded in it, sample albums and most played
     tracks. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/Year">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="@name"/>
      <xsl:with-param name="body">
        <table class="facts">
          <tr><td class="name"><xsl:value-of select="$T_035"/></td><td><xsl:value-of select="@percent"/></td></tr>
          <xsl:for-each select="ArtistYears/ArtistYear">
            <tr><td class="name"><xsl:choose>
                <xsl:when test="@type = '0'"><xsl:value-of select="$T_038"/></xsl:when>
                <xsl:otherwise><xsl:value-of select="$T_039"/></xsl:otherwise></xsl:choose></td>
              <td><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/></xsl:call-template></td></tr>
          </xsl:for-each>
        </table>
        <xsl:apply-templates select="SampleAlbums"/>
        <xsl:apply-templates select="Artists | AdditionalArtists"/>
        <xsl:apply-templates select="most-played"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
